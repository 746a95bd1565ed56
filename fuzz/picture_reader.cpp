// Every decoder, reached as base64_save_image reaches it (by the leading
// bytes); data with no signature goes to the TGA reader, which has none.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common_tools/picture/byte_sink.hpp"
#include "common_tools/picture/decode.hpp"
#include "common_tools/picture/png_writer.hpp"

using namespace bren_vale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  auto format = picture::format_from_signature(bytes).value_or(picture::Format::Tga);
  auto decoded = picture::decode_picture(format, bytes);
  if (!decoded) return 0;
  const picture::Picture& p = *decoded;
  auto expected = picture::checked_size(p.width, p.height, picture::bytes_per_pixel(p.layout), picture::kAllowance);
  if (!expected || *expected != p.pixels.size()) __builtin_trap();
  if (p.pixels.size() > (16u << 20)) return 0;
  picture::MemorySink png;
  auto written = picture::write_png(p, png);
  // Large pictures are checked only for size, to keep each run fast.
  if (written && p.width > 0 && p.height > 0 && p.pixels.size() <= (1u << 20)) {
    // What we write, we read back unchanged.
    auto again = picture::decode_png(png.bytes);
    if (!again || again->pixels != p.pixels || again->layout != p.layout) __builtin_trap();
  }
  return 0;
}
