#pragma once
// Cryptographically strong random bytes from the system's generator.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/error.hpp"

namespace bren_vale::platform {

// Fails only when the generator cannot be used.
base::Result<void> random_bytes(std::span<std::uint8_t> out);

}  // namespace bren_vale::platform
