/*
 * Reads fixed-width unsigned integers at a byte offset, returning nullopt rather than reading past
 * the span's end.
 */
#pragma once
// Bounds-checked reading of little- and big-endian integers from a buffer.
#include <cstdint>
#include <optional>
#include <span>

namespace bren_vale::common_tools::picture {

inline std::optional<std::uint32_t> be32(std::span<const std::uint8_t> d, std::size_t at) {
  // Checking size first keeps size() - 4 from wrapping, and comparing at with it avoids computing
  // at + 4, which could overflow.
  if (d.size() < 4 || at > d.size() - 4) return std::nullopt;
  return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) | (std::uint32_t{d[at + 2]} << 8) | d[at + 3];
}

inline std::optional<std::uint32_t> le32(std::span<const std::uint8_t> d, std::size_t at) {
  if (d.size() < 4 || at > d.size() - 4) return std::nullopt;
  return (std::uint32_t{d[at + 3]} << 24) | (std::uint32_t{d[at + 2]} << 16) | (std::uint32_t{d[at + 1]} << 8) | d[at];
}

inline std::optional<std::uint16_t> le16(std::span<const std::uint8_t> d, std::size_t at) {
  if (d.size() < 2 || at > d.size() - 2) return std::nullopt;
  // Example: bytes 0x34 0x12 give 0x1234.
  return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

}  // namespace bren_vale::common_tools::picture
