// Every decoder, reached as base64_save_image reaches it (by the leading
// bytes); data with no signature goes to the TGA reader, which has none.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common_tools/picture/byte_sink.hpp"
#include "common_tools/picture/decode.hpp"
#include "common_tools/picture/png_writer.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

namespace {

// Far below the production allowance: the checks are the same, but a header
// that claims the most it may would otherwise have a run clear 512 MiB.
constexpr std::uint64_t kAllowance = 256u << 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  auto format = picture::format_from_signature(bytes).value_or(picture::Format::Tga);
  auto decoded = picture::decode_picture(format, bytes, kAllowance);
  if (!decoded) return 0;
  const picture::Picture& p = *decoded;
  auto expected = picture::checked_size(p.width, p.height, picture::bytes_per_pixel(p.layout), kAllowance);
  if (!expected || *expected != p.pixels.size()) __builtin_trap();
  picture::MemorySink png;
  auto written = picture::write_png(p, png);
  if (written && p.width > 0 && p.height > 0) {
    // What we write, we read back unchanged.
    auto again = picture::decode_png(png.bytes, kAllowance);
    if (!again || again->pixels != p.pixels || again->layout != p.layout) __builtin_trap();
  }
  return 0;
}
