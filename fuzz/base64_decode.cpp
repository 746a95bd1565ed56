#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/codec/base64.hpp"
#include "base/codec/utf8.hpp"

using namespace bren_vale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto bytes = base::codec::base64_decode(text);
  if (bytes) {
    // Decoding is canonical: encoding gives the text back.
    if (base::codec::base64_encode(*bytes) != text) __builtin_trap();
    (void)base::codec::utf8_lossy(*bytes);
  }
  // Any bytes encode and decode back.
  auto round = base::codec::base64_decode(base::codec::base64_encode(text));
  if (!round || *round != text) __builtin_trap();
  return 0;
}
