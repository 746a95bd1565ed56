/*
 * Decodes the input as hex, Base64 and text in turn, and each accepted decoding must re-encode
 * strictly to a text that decodes to the same bytes; a lossy text encoding of the raw input runs
 * last.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common_tools/crypto_algorithm/data_format.hpp"

using namespace bren_vale::common_tools::crypto_algorithm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto f : {DataFormat::Hex, DataFormat::Base64, DataFormat::Text}) {
    auto bytes = decode_by_format(text, f);
    if (!bytes) continue;
    // What decodes must encode back to a text that decodes to the same bytes.
    auto again = encode_by_format(*bytes, f, TextRule::Strict);
    // Strict text encoding may refuse the decoded bytes, but only with a non-empty reason, and no
    // round trip is checked for text.
    if (f == DataFormat::Text) {
      if (!again && again.error().text.empty()) __builtin_trap();
      continue;
    }
    if (!again) __builtin_trap();
    auto back = decode_by_format(*again, f);
    if (!back || *back != *bytes) __builtin_trap();
  }
  (void)encode_by_format(text, DataFormat::Text, TextRule::Lossy);
  return 0;
}
