#pragma once
// A decoded picture: size, pixel layout and the samples row by row from the
// top. 16-bit samples are held most significant byte first (as PNG stores
// them); float samples are held as native 32-bit floats.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace bren_vale::common_tools::picture {

enum class Layout { L8, La8, Rgb8, Rgba8, L16, La16, Rgb16, Rgba16, Rgb32F, Rgba32F };

// The name that messages use ("Rgb32F", ...).
std::string_view layout_name(Layout layout);
std::size_t channels(Layout layout);
std::size_t bytes_per_sample(Layout layout);
inline std::size_t bytes_per_pixel(Layout layout) { return channels(layout) * bytes_per_sample(layout); }

struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Layout layout = Layout::Rgba8;
  std::vector<std::uint8_t> pixels;
};

// The decoded picture may take at most this many bytes, and so may each
// buffer that a decoding library sizes from the header beside it. Decoders
// take it as a parameter so that the fuzz targets can run with less.
inline constexpr std::uint64_t kAllowance = 512ull * 1024 * 1024;
inline constexpr std::string_view kInsufficientMemory = "Insufficient memory";

// The byte count of a width × height × bytes-per-pixel buffer, or
// "Insufficient memory" when it overflows or exceeds the allowance. Every
// claim of a header goes through here before anything is allocated for it.
base::Result<std::size_t> checked_size(std::uint64_t width, std::uint64_t height, std::uint64_t bytes_per_pixel,
                                       std::uint64_t allowance);

// A picture with its pixel buffer allocated (zeroed) after the allowance check.
base::Result<Picture> allocate_picture(std::uint32_t width, std::uint32_t height, Layout layout, std::uint64_t allowance);

}  // namespace bren_vale::common_tools::picture
