#pragma once
// Compact JSON writing: no whitespace, keys in the object's own order, strings
// escaped minimally ('"', '\\', and control characters only).
#include <cstddef>
#include <string>
#include <string_view>

#include "json/value.hpp"

namespace bren_vale::json {

// Whether a JSON string must escape the byte.
constexpr bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }
// How many of the n bytes at p a JSON string holds as they are.
std::size_t unescaped_run(const char* p, std::size_t n);
// The escape of a byte that a JSON string cannot hold as it is, after its
// backslash: "n" for a line feed, "u001f" written into `buf`. Its first byte
// is the only one that may need escaping in turn.
inline std::string_view escape_tail(unsigned char c, char (&buf)[5]) {
  switch (c) {
    case '"': return "\"";
    case '\\': return "\\";
    case '\b': return "b";
    case '\f': return "f";
    case '\n': return "n";
    case '\r': return "r";
    case '\t': return "t";
    default:
      buf[0] = 'u';
      buf[1] = '0';
      buf[2] = '0';
      buf[3] = "0123456789abcdef"[c >> 4];
      buf[4] = "0123456789abcdef"[c & 15];
      return std::string_view(buf, 5);
  }
}

void write_string(std::string& out, std::string_view s);
// The content of a JSON string holding s, without the quotes.
void append_escaped(std::string& out, std::string_view s);
void write_compact(std::string& out, const Value& v);
std::string to_compact(const Value& v);

}  // namespace bren_vale::json
