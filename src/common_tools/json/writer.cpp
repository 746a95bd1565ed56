/*
 * Writes a Value tree as compact JSON. write_string quotes a byte string and copies each run of
 * unescaped bytes in one append. write_compact visits the value's variant recursively, using
 * write_string for strings and keys and format_float for finite doubles.
 */
#include "common_tools/json/writer.hpp"

#include <cmath>

#include "common_tools/json/number_format.hpp"

namespace bren_vale::json {

void write_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.reserve(out.size() + s.size() + 2);
  out.push_back('"');
  // Start of the pending run of bytes copied unchanged.
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Bytes 0x80 and above pass through unchanged, so UTF-8 is neither checked nor escaped.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
  }
  out.append(s.data() + run, s.size() - run);
  out.push_back('"');
}

void write_compact(std::string& out, const Value& v) {
  struct Visitor {
    std::string& out;
    void operator()(const Null&) { out += "null"; }
    void operator()(bool b) { out += b ? "true" : "false"; }
    void operator()(std::uint64_t u) { out += std::to_string(u); }
    void operator()(std::int64_t i) { out += std::to_string(i); }
    // NaN and the infinities have no JSON form and are written as null.
    void operator()(double d) { out += std::isfinite(d) ? format_float(d) : "null"; }
    void operator()(const std::string& s) { write_string(out, s); }
    void operator()(const Array& a) {
      out.push_back('[');
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (i) out.push_back(',');
        write_compact(out, a[i]);
      }
      out.push_back(']');
    }
    void operator()(const Object& o) {
      out.push_back('{');
      bool first = true;
      for (const auto& [k, val] : o) {
        if (!first) out.push_back(',');
        first = false;
        write_string(out, k);
        out.push_back(':');
        write_compact(out, val);
      }
      out.push_back('}');
    }
  };
  std::visit(Visitor{out}, v.storage());
}

std::string to_compact(const Value& v) {
  std::string out;
  out.reserve(128);
  write_compact(out, v);
  return out;
}

}  // namespace bren_vale::json
