/*
 * Writes JSON values as compact text. write_compact walks a value recursively through a visitor,
 * and every string and object key goes through write_string, which quotes it and calls
 * append_escaped. append_escaped alternates between runs that unescaped_run finds, copied whole,
 * and single bytes escaped by escape_tail. A non-finite double is written as null.
 */
#include "json/writer.hpp"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json/number_format.hpp"

namespace bren_vale::json {

std::size_t unescaped_run(const char* p, std::size_t n) {
  std::size_t k = 0;
#if defined(__SSE2__)
  // Each 16-byte block is tested at once for a quote, a backslash or a byte from 0x00 to 0x1F. The
  // first marked byte's lane is the lowest set bit of the movemask, so ctz gives its offset: a
  // quote at byte 3 of the block starting at k = 16 returns 19.
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), below_space = _mm_set1_epi8(0x1F);
  for (; k + 16 <= n; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    // Unsigned v <= 0x1F exactly when max(v, 0x1F) == 0x1F.
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, below_space), below_space);
    const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), control);
    if (const int mask = _mm_movemask_epi8(special)) return k + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  // The scalar loop finishes a tail shorter than 16 bytes, or scans the whole input when SSE2 is
  // absent.
  for (; k < n; ++k) {
    const auto c = static_cast<unsigned char>(p[k]);
    if (needs_escape(c)) break;
  }
  return k;
}

void append_escaped(std::string& out, std::string_view s) {
  out.reserve(out.size() + s.size());
  const char* p = s.data();
  std::size_t n = s.size();
  while (n > 0) {
    const std::size_t run = unescaped_run(p, n);
    out.append(p, run);
    p += run;
    n -= run;
    // A run that reaches the end leaves nothing to escape, and without this check *p would read
    // past the text.
    if (n == 0) break;
    char buf[5];
    out.push_back('\\');
    out.append(escape_tail(static_cast<unsigned char>(*p), buf));
    ++p;
    --n;
  }
}

void write_string(std::string& out, std::string_view s) {
  out.reserve(out.size() + s.size() + 2);
  out.push_back('"');
  append_escaped(out, s);
  out.push_back('"');
}

void write_compact(std::string& out, const Value& v) {
  struct Visitor {
    std::string& out;
    void operator()(const Null&) { out += "null"; }
    void operator()(bool b) { out += b ? "true" : "false"; }
    void operator()(std::uint64_t u) { out += std::to_string(u); }
    void operator()(std::int64_t i) { out += std::to_string(i); }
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
