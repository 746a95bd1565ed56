/*
 * Checks that after percent-decoding the strict UTF-8 check and the lenient reading agree, and
 * that encoding then decoding gives back the input.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/codec/percent.hpp"
#include "base/codec/utf8.hpp"

using namespace bren_vale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string bytes = base::codec::percent_decode(text);
  bool valid = base::codec::check_utf8(bytes).has_value();
  // The lenient reading changes exactly the texts the strict check refuses.
  if (valid != (base::codec::utf8_lossy(bytes) == bytes)) __builtin_trap();
  // Encoding escapes every "%" too, so decoding cannot misread any part of its output.
  if (base::codec::percent_decode(base::codec::percent_encode(text)) != text) __builtin_trap();
  return 0;
}
