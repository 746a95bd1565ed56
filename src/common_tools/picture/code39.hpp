#pragma once
// Code 39 symbols and their picture: white bars on black, 10 pixels per
// module, 1024 pixels high.
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "common_tools/picture/byte_sink.hpp"

namespace bren_vale::common_tools::picture {

// 1 for a bar module, 0 for a space: start, a gap, each character and a gap,
// stop. No check character.
base::Result<std::vector<std::uint8_t>> encode_code39(const std::string& text);

inline constexpr std::uint32_t kBarcodeHeight = 1024;
inline constexpr std::uint32_t kPixelsPerModule = 10;

// The PNG (RGBA, 8-bit) of the modules, or "Could not generate barcode data".
base::Result<std::vector<std::uint8_t>> barcode_picture(const std::vector<std::uint8_t>& modules);

}  // namespace bren_vale::common_tools::picture
