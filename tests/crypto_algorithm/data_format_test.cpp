/*
 * Checks the conversions between request text and bytes that each DataFormat selects: hex, Base64
 * and raw UTF-8 text on the way in, and hex, Base64 or text under a Strict or Lossy rule on the
 * way out. Each case pins both the result and the exact error message.
 */
#include <gtest/gtest.h>

#include <string>

#include "common_tools/crypto_algorithm/data_format.hpp"

using namespace bren_vale::common_tools::crypto_algorithm;

namespace {
// Flattens a decode result into one comparable string: "ok:" plus the bytes on success, "err:"
// plus the error text on failure, so a single EXPECT_EQ covers both outcomes.
std::string decoded(std::string_view text, DataFormat f) {
  auto r = decode_by_format(text, f);
  return r ? "ok:" + *r : "err:" + r.error().text;
}
}  // namespace

TEST(DataFormat, Decodes) {
  // Hex checks the digit count before any digit, so "zzz" fails on its length and "zz" on its
  // first 'z'. A bad character is printed escaped, and its position counts bytes: in
  // "a\xE4\xB8\xAD" the byte 0xE4 is reported at position 1 as the code point of that value.
  const struct {
    std::string text;
    DataFormat format;
    std::string expect;
  } cases[] = {
      {"AbCd", DataFormat::Hex, "ok:\xAB\xCD"},
      {"abcd", DataFormat::Hex, "ok:\xAB\xCD"},
      {"", DataFormat::Hex, "ok:"},
      {"abc", DataFormat::Hex, "err:Odd number of digits"},
      {"zzz", DataFormat::Hex, "err:Odd number of digits"},
      {"zz", DataFormat::Hex, "err:Invalid character 'z' at position 0"},
      {"0G", DataFormat::Hex, "err:Invalid character 'G' at position 1"},
      {"a\xE4\xB8\xAD", DataFormat::Hex, "err:Invalid character '\xC3\xA4' at position 1"},
      {"0'", DataFormat::Hex, "err:Invalid character '\\'' at position 1"},
      {"\\0", DataFormat::Hex, "err:Invalid character '\\\\' at position 0"},
      {"0\n", DataFormat::Hex, "err:Invalid character '\\n' at position 1"},
      {"0\x01", DataFormat::Hex, "err:Invalid character '\\u{1}' at position 1"},
      {"QUJD", DataFormat::Base64, "ok:ABC"},
      {"", DataFormat::Base64, "ok:"},
      {"QUI", DataFormat::Base64, "err:Invalid padding"},
      {"QUJD\n", DataFormat::Base64, "err:Invalid byte 10, offset 4."},
      {"QU!D", DataFormat::Base64, "err:Invalid byte 33, offset 2."},
      {"QUJDR", DataFormat::Base64, "err:Encoded text cannot have a 6-bit remainder."},
      {"zz\xE4\xB8\xAD", DataFormat::Text, "ok:zz\xE4\xB8\xAD"},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded(c.text, c.format), c.expect) << c.text;
}

// Hex output is lower case. Text output must be valid UTF-8 under Strict, while Lossy replaces
// each bad byte with U+FFFD (bytes EF BF BD).
TEST(DataFormat, Encodes) {
  const std::string bytes("\x00\xFF\x10", 3);
  EXPECT_EQ(*encode_by_format(bytes, DataFormat::Hex, TextRule::Strict), "00ff10");
  EXPECT_EQ(*encode_by_format(bytes, DataFormat::Base64, TextRule::Strict), "AP8Q");
  EXPECT_EQ(encode_by_format("\xFF", DataFormat::Text, TextRule::Strict).error().text,
            "invalid utf-8 sequence of 1 bytes from index 0");
  EXPECT_EQ(encode_by_format("\xE4\xB8", DataFormat::Text, TextRule::Strict).error().text,
            "incomplete utf-8 byte sequence from index 0");
  EXPECT_EQ(*encode_by_format("a\xFF", DataFormat::Text, TextRule::Lossy), "a\xEF\xBF\xBD");
  EXPECT_EQ(*encode_by_format("\xE4\xB8\xAD", DataFormat::Text, TextRule::Strict), "\xE4\xB8\xAD");
}
