/*
 * Decodes hex text two digits at a time and names the first byte that is no digit, quoted as a
 * character with its position.
 */
#include "base/codec/hex.hpp"

#include "base/codec/utf8.hpp"

namespace bren_vale::base::codec {

namespace {

// The offending byte shown as the character of the same code point, quoted,
// with the quote, the backslash and control characters escaped.
std::string quoted_char(unsigned char b) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (b) {
    case '\'': return "'\\''";
    case '\\': return "'\\\\'";
    case '\n': return "'\\n'";
    case '\r': return "'\\r'";
    case '\t': return "'\\t'";
    case '\0': return "'\\0'";
    default: break;
  }
  std::string out = "'";
  if (b < 0x20 || (b >= 0x7F && b <= 0x9F) || b == 0xAD) {
    out += "\\u{";
    if (b >= 16) out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
    out += "}";
  } else {
    // Any other byte is written as the code point of the same value, so byte 0xE9 appears as the
    // two-byte UTF-8 of U+00E9.
    append_utf8(out, static_cast<char32_t>(b));
  }
  return out + "'";
}

}  // namespace

base::Result<std::string> hex_decode(std::string_view text) {
  // Checked before any digit, so an odd-length text never reports an invalid character.
  if (text.size() % 2 != 0) return std::unexpected(std::string("Odd number of digits"));
  std::string out(text.size() / 2, '\0');
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = hex_digit_value(text[i]);
    if (hi < 0) return std::unexpected("Invalid character " + quoted_char(text[i]) + " at position " + std::to_string(i));
    const int lo = hex_digit_value(text[i + 1]);
    if (lo < 0)
      return std::unexpected("Invalid character " + quoted_char(text[i + 1]) + " at position " + std::to_string(i + 1));
    // The pair "a7" gives 10 × 16 + 7 = 167.
    out[i / 2] = static_cast<char>(hi * 16 + lo);
  }
  return out;
}

}  // namespace bren_vale::base::codec
