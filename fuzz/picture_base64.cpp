// The Base64 picture path of base64_save_image up to the PNG encoding, which
// goes to memory here instead of a file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common_tools/base64/picture_base64.hpp"
#include "common_tools/picture/byte_sink.hpp"
#include "common_tools/picture/png_writer.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto decoded = base64::picture_from_base64(text);
  if (!decoded) {
    if (decoded.error().text.empty()) __builtin_trap();
    return 0;
  }
  // Large pictures are not encoded, to keep each run fast.
  if (decoded->pixels.size() > (16u << 20)) return 0;
  picture::MemorySink png;
  (void)picture::write_png(*decoded, png);
  return 0;
}
