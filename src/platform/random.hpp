#pragma once
// Cryptographically strong random bytes from the system's generator.
#include <cstddef>
#include <cstdint>
#include <span>

namespace bren_vale::platform {

// False only when the generator cannot be used.
bool random_bytes(std::span<std::uint8_t> out);

}  // namespace bren_vale::platform
