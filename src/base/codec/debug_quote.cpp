#include "base/codec/debug_quote.hpp"

#include <cstdio>

#include "base/codec/utf8.hpp"

namespace bren_vale::base::codec {

namespace {

bool printable(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (c == 0xAD || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
      (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
      (c >= 0xFFFE && c <= 0xFFFF) || (c >= 0xE000 && c <= 0xF8FF))
    return false;
  return true;
}

}  // namespace

std::string debug_quote(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = codec::valid_utf8_prefix_len(s.substr(i, 4));
    if (len == 0) {
      out += "\\u{fffd}";
      ++i;
      continue;
    }
    std::size_t at = i;
    // next_scalar may decode here because the prefix check has just shown a complete sequence at
    // i.
    const char32_t c = codec::next_scalar(s, at);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (printable(c)) {
          out.append(s.data() + i, len);
        } else {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
          out += buf;
        }
    }
    i += len;
  }
  out += '"';
  return out;
}

}  // namespace bren_vale::base::codec
