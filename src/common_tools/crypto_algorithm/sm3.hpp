#pragma once
// The SM3 digest (GB/T 32905) of one or more byte strings taken in order.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace bren_vale::common_tools::crypto_algorithm {

using Sm3Digest = std::array<std::uint8_t, 32>;

Sm3Digest sm3_digest(std::initializer_list<std::string_view> parts);
inline Sm3Digest sm3_digest(std::string_view bytes) { return sm3_digest({bytes}); }

}  // namespace bren_vale::common_tools::crypto_algorithm
