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

void write_string(std::string& out, std::string_view s);
// The content of a JSON string holding s, without the quotes.
void append_escaped(std::string& out, std::string_view s);
// The same, escaped once more: s as it stands in a JSON text that is itself
// the content of a JSON string. One pass, no escaped text in between.
void append_escaped_twice(std::string& out, std::string_view s);
void write_compact(std::string& out, const Value& v);
std::string to_compact(const Value& v);

}  // namespace bren_vale::json
