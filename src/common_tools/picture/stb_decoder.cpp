// BMP, TGA, Radiance HDR and binary PGM/PPM through stb_image, built here with
// only those readers and no file access.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_HDR
#define STBI_ONLY_PNM
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <climits>
#include <cstring>
#include <memory>

#include "common_tools/picture/decode.hpp"

namespace bren_vale::common_tools::picture {

namespace {

// Deleter that lets unique_ptr hand stb_image's pixel buffers back to stbi_image_free on every
// return path, including the size-mismatch returns.
struct Freer {
  void operator()(void* p) const { stbi_image_free(p); }
};

// Uses stb_image's last failure reason when it has one, else a generic text.
std::unexpected<base::Error> stb_error(Format format) {
  const char* reason = stbi_failure_reason();
  return format_error(format, reason ? reason : "invalid data");
}

}  // namespace

base::Result<Picture> decode_with_stb(Format format, Bytes data, std::uint64_t allowance) {
  // stb_image takes the length as an int, so larger inputs are refused before the narrowing cast
  // below.
  if (data.size() > INT_MAX) return std::unexpected(std::string(kInsufficientMemory));
  const auto* bytes = data.data();
  const int len = static_cast<int>(data.size());
  int w = 0, h = 0, comp = 0;
  // The header is probed before any allocation, and width, height and channel count are checked
  // here. That way comp can index the four-entry layout tables: channels 1 to 4 map to index 0 to
  // 3.
  if (!stbi_info_from_memory(bytes, len, &w, &h, &comp) || w <= 0 || h <= 0 || comp < 1 || comp > 4)
    return stb_error(format);
  const bool hdr = format == Format::Hdr;
  // Radiance pixels are always requested as three channels, so an HDR input ends up as Rgb8.
  if (hdr) comp = 3;
  // Only non-HDR data can take the 16-bit path; the HDR branch always loads through the 8-bit
  // call.
  const bool wide = !hdr && stbi_is_16_bit_from_memory(bytes, len);
  static constexpr Layout k8[] = {Layout::L8, Layout::La8, Layout::Rgb8, Layout::Rgba8};
  static constexpr Layout k16[] = {Layout::L16, Layout::La16, Layout::Rgb16, Layout::Rgba16};
  // Example: a probe giving comp 2 on 16-bit data selects La16; comp 3 on 8-bit data selects Rgb8.
  const Layout layout = wide ? k16[comp - 1] : k8[comp - 1];
  // A Radiance picture is read as floats first and then brought to 8 bits.
  if (hdr &&
      !checked_size(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h), 3 * sizeof(float) + 3, allowance))
    return std::unexpected(std::string(kInsufficientMemory));
  auto pic = allocate_picture(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), layout, allowance);
  if (!pic) return pic;
  int rw = 0, rh = 0, rc = 0;
  if (wide) {
    // The load asks for comp channels to match the allocated layout. The returned size is compared
    // with the probe because the picture was sized from the probe.
    std::unique_ptr<stbi_us, Freer> px(stbi_load_16_from_memory(bytes, len, &rw, &rh, &rc, comp));
    if (!px) return stb_error(format);
    if (rw != w || rh != h) return format_error(format, "inconsistent size");
    // Samples arrive as host-order uint16 and are stored high byte first, so 0x1234 becomes 0x12,
    // 0x34. Half the byte count is the sample count.
    for (std::size_t i = 0; i < pic->pixels.size() / 2; ++i) {
      pic->pixels[2 * i] = static_cast<std::uint8_t>(px.get()[i] >> 8);
      pic->pixels[2 * i + 1] = static_cast<std::uint8_t>(px.get()[i]);
    }
  } else {
    std::unique_ptr<stbi_uc, Freer> px(stbi_load_from_memory(bytes, len, &rw, &rh, &rc, comp));
    if (!px) return stb_error(format);
    if (rw != w || rh != h) return format_error(format, "inconsistent size");
    // Copies exactly as many bytes as the picture holds; the load used the same channel count and
    // the size just checked.
    std::memcpy(pic->pixels.data(), px.get(), pic->pixels.size());
  }
  return pic;
}

}  // namespace bren_vale::common_tools::picture
