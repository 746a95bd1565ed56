// The value writer that the tape writer replaced, kept as the reference of
// the pretty-printing fuzz target.
#include "fuzz/oracle/value_reader.hpp"

#include <charconv>
#include <cmath>

#include "json/number_format.hpp"
#include "json/writer.hpp"

namespace bren_vale::json::oracle {

namespace {

// Writes v in decimal; 24 bytes hold the 20 digits of the largest uint64 and the sign plus 19
// digits of the smallest int64, so to_chars always has room.
template <class T>
void append_integer(std::string& out, T v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void new_line(std::string& out, std::size_t indent) {
  out.push_back('\n');
  out.append(indent, ' ');
}

// Every element or member of a non-empty container starts on its own line two spaces deeper, and
// the closing bracket returns to the current indent. Empty containers stay on one line as [] or
// {}. Each member is written as key, colon, space, value.
void write_at(std::string& out, const Value& v, std::size_t indent) {
  struct Visitor {
    std::string& out;
    std::size_t indent;
    void operator()(const Null&) { out += "null"; }
    void operator()(bool b) { out += b ? "true" : "false"; }
    void operator()(std::uint64_t u) { append_integer(out, u); }
    void operator()(std::int64_t i) { append_integer(out, i); }

    // Parsed documents hold finite values only.
    void operator()(double d) { out += std::isfinite(d) ? format_float(d) : "null"; }
    void operator()(const std::string& s) { write_string(out, s); }
    void operator()(const Array& a) {
      if (a.empty()) {
        out += "[]";
        return;
      }
      out.push_back('[');
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (i) out.push_back(',');
        new_line(out, indent + 2);
        write_at(out, a[i], indent + 2);
      }
      new_line(out, indent);
      out.push_back(']');
    }
    void operator()(const Object& o) {
      if (o.empty()) {
        out += "{}";
        return;
      }
      out.push_back('{');
      bool first = true;
      for (const auto& [k, val] : o) {
        if (!first) out.push_back(',');
        first = false;
        new_line(out, indent + 2);
        write_string(out, k);
        out += ": ";
        write_at(out, val, indent + 2);
      }
      new_line(out, indent);
      out.push_back('}');
    }
  };
  std::visit(Visitor{out, indent}, v.storage());
}

}  // namespace

// Appends to out without clearing it, starting at indent zero; for example [1,{}] is written as
// "[\n  1,\n  {}\n]".
void write_pretty(std::string& out, const Value& v) { write_at(out, v, 0); }

std::string to_pretty(const Value& v) {
  std::string out;
  write_pretty(out, v);
  return out;
}

}  // namespace bren_vale::json::oracle
