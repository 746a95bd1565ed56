/*
 * Describes pixel layouts by name, channel count and sample size, and sizes picture buffers
 * against a byte allowance. checked_size refuses any buffer larger than the allowance, and
 * allocate_picture calls it before zero-filling the pixels.
 */
#include "common_tools/picture/picture.hpp"

namespace bren_vale::common_tools::picture {

std::string_view layout_name(Layout layout) {
  switch (layout) {
    case Layout::L8: return "L8";
    case Layout::La8: return "La8";
    case Layout::Rgb8: return "Rgb8";
    case Layout::Rgba8: return "Rgba8";
    case Layout::L16: return "L16";
    case Layout::La16: return "La16";
    case Layout::Rgb16: return "Rgb16";
    case Layout::Rgba16: return "Rgba16";
    case Layout::Rgb32F: return "Rgb32F";
    case Layout::Rgba32F: return "Rgba32F";
  }
  return "";
}

std::size_t channels(Layout layout) {
  switch (layout) {
    case Layout::L8:
    case Layout::L16: return 1;
    case Layout::La8:
    case Layout::La16: return 2;
    case Layout::Rgb8:
    case Layout::Rgb16:
    case Layout::Rgb32F: return 3;
    case Layout::Rgba8:
    case Layout::Rgba16:
    case Layout::Rgba32F: return 4;
  }
  return 4;
}

std::size_t bytes_per_sample(Layout layout) {
  switch (layout) {
    case Layout::L8:
    case Layout::La8:
    case Layout::Rgb8:
    case Layout::Rgba8: return 1;
    case Layout::L16:
    case Layout::La16:
    case Layout::Rgb16:
    case Layout::Rgba16: return 2;
    case Layout::Rgb32F:
    case Layout::Rgba32F: return 4;
  }
  return 1;
}

base::Result<std::size_t> checked_size(std::uint64_t width, std::uint64_t height, std::uint64_t bytes_per_pixel,
                                       std::uint64_t allowance) {
  // Each factor below 2^32 keeps the first product exact in 64 bits.
  if (width > 0xFFFFFFFFull || height > 0xFFFFFFFFull || bytes_per_pixel > 64)
    return std::unexpected(std::string(kInsufficientMemory));
  // Each factor is below 2^32, so the product fits; an empty picture gives 0 and skips the
  // allowance test.
  std::uint64_t pixels = width * height;
  // Division avoids overflow. For 1000 by 1000 at 4 bytes with an allowance of 3,999,999, the
  // allowance per pixel is 3, so the buffer is refused.
  if (pixels != 0 && bytes_per_pixel > allowance / pixels) return std::unexpected(std::string(kInsufficientMemory));
  return static_cast<std::size_t>(pixels * bytes_per_pixel);
}

base::Result<Picture> allocate_picture(std::uint32_t width, std::uint32_t height, Layout layout, std::uint64_t allowance) {
  auto size = checked_size(width, height, bytes_per_pixel(layout), allowance);
  if (!size) return std::unexpected(size.error());
  Picture p;
  p.width = width;
  p.height = height;
  p.layout = layout;
  // Every byte starts at zero, which the GIF decoder relies on for pixels it leaves untouched.
  p.pixels.assign(*size, 0);
  return p;
}

}  // namespace bren_vale::common_tools::picture
