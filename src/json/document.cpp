#include "json/document.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/codec/utf8.hpp"

namespace bren_vale::json {

// The messages and this "at line L column C" form read like another JSON library's but are kept on purpose:
// format_pretty_json replies with them and callers compare them (the formatting page shows its own toast).
std::string ParseError::text() const {
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

namespace {

constexpr int kDepthLimit = 128;

struct Failure {
  const char* message;
  std::size_t at;  // number of bytes the position covers
};

ParseError at_position(std::string_view text, const Failure& f) {
  ParseError e{f.message, 1, 0};
  for (std::size_t k = 0; k < f.at; ++k) {
    if (text[k] == '\n') {
      ++e.line;
      e.column = 0;
    } else {
      ++e.column;
    }
  }
  return e;
}

// The count of leading bytes that a string may hold as they are: no quote,
// backslash, control character or non-ASCII byte.
std::size_t plain_run(const char* p, std::size_t n) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), space = _mm_set1_epi8(0x20);
  for (; k + 16 <= n; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    // The signed compare flags control characters and every byte from 0x80 up.
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), _mm_cmplt_epi8(v, space));
    if (const int mask = _mm_movemask_epi8(special)) return k + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  for (; k < n; ++k) {
    const auto c = static_cast<unsigned char>(p[k]);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
  }
  return k;
}

// The length of a well-formed two- or three-byte UTF-8 sequence at p that
// needs no special case (no overlong form, no surrogate); 0 for any other,
// which the full check then reads.
std::size_t common_utf8_len(const char* p, std::size_t n) {
  const auto b = [p](std::size_t k) { return static_cast<unsigned char>(p[k]); };
  const auto tail = [&](std::size_t k) { return (b(k) & 0xC0) == 0x80; };
  if (b(0) >= 0xC2 && b(0) <= 0xDF) return n >= 2 && tail(1) ? 2 : 0;
  if (b(0) >= 0xE1 && b(0) <= 0xEF && b(0) != 0xED) return n >= 3 && tail(1) && tail(2) ? 3 : 0;
  return 0;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hexadecimal digits that the reader has checked.
char32_t hex4(const char* p) {
  char32_t v = 0;
  for (int k = 0; k < 4; ++k) v = v * 16 + static_cast<char32_t>(hex_digit(p[k]));
  return v;
}

char* put_utf8(char* o, char32_t cp) {
  if (cp < 0x80) {
    *o++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *o++ = static_cast<char>(0xC0 | (cp >> 6));
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *o++ = static_cast<char>(0xE0 | (cp >> 12));
    *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *o++ = static_cast<char>(0xF0 | (cp >> 18));
    *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return o;
}

// The first backslash in [p, end), or nothing. Inline: in an escaped text
// the runs between escapes are short.
const char* find_backslash(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i backslash = _mm_set1_epi8('\\');
  for (; p + 16 <= end; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, backslash))) return p + __builtin_ctz(mask);
  }
#endif
  for (; p < end; ++p)
    if (*p == '\\') return p;
  return nullptr;
}

// Decodes a validated string body to out, which may be the body itself:
// every escape is at least as long as what it stands for.
std::size_t decode_to(std::string_view raw, char* out) {
  const char* p = raw.data();
  const char* const end = p + raw.size();
  char* o = out;
  const auto unread = [&](const char* at) {
    return reinterpret_cast<std::uintptr_t>(at) >= reinterpret_cast<std::uintptr_t>(p) &&
           reinterpret_cast<std::uintptr_t>(at) < reinterpret_cast<std::uintptr_t>(end);
  };
  while (p < end) {
#if defined(__SSE2__)
    // A block at a time, stored before it is searched, while a store of 16
    // bytes can reach no byte still to be read: the output then never
    // passes its room either, escapes being longer than what they stand for.
    if (p + 16 <= end && !unread(o) && !unread(o + 15)) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
      const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
      if (mask == 0) {
        p += 16;
        o += 16;
        continue;
      }
      p += __builtin_ctz(mask);
      o += __builtin_ctz(mask);
    } else
#endif
    {
      const char* bs = find_backslash(p, end);
      const std::size_t run = static_cast<std::size_t>((bs ? bs : end) - p);
      std::memmove(o, p, run);
      o += run;
      p += run;
      if (bs == nullptr) break;
    }
    const char e = p[1];
    p += 2;
    switch (e) {
      case 'b': *o++ = '\b'; break;
      case 'f': *o++ = '\f'; break;
      case 'n': *o++ = '\n'; break;
      case 'r': *o++ = '\r'; break;
      case 't': *o++ = '\t'; break;
      case 'u': {
        char32_t cp = hex4(p);
        p += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          const char32_t low = hex4(p + 2);
          p += 6;
          cp = 0x10000 + (((cp - 0xD800) << 10) | (low - 0xDC00));
        }
        o = put_utf8(o, cp);
        break;
      }
      default: *o++ = e;  // '"', '\\', '/'
    }
  }
  return static_cast<std::size_t>(o - out);
}

// The value of a literal with a fraction or exponent, or of an integer too
// large for 64 bits; nothing when it is beyond the floating range.
std::optional<double> literal_double(std::string_view lit) {
  double d = 0;
  auto [p, ec] = std::from_chars(lit.data(), lit.data() + lit.size(), d);
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports both overflow and underflow; underflow reads as zero.
    std::string copy(lit);
    d = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(d)) return std::nullopt;
  } else if (ec != std::errc() || std::isinf(d)) {
    return std::nullopt;
  }
  return d;
}

// A literal without fraction or exponent whose magnitude fits its integer kind.
std::optional<Number> literal_integer(std::string_view lit) {
  const bool negative = lit.front() == '-';
  std::uint64_t mag = 0;
  const char* b = lit.data() + (negative ? 1 : 0);
  auto [p, ec] = std::from_chars(b, lit.data() + lit.size(), mag);
  if (ec != std::errc()) return std::nullopt;
  if (!negative) return Number{Number::Kind::U64, mag};
  if (mag == 0) return Number{Number::Kind::F64, 0, 0, -0.0};
  if (mag <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1)
    return Number{Number::Kind::I64, 0, static_cast<std::int64_t>(0 - mag)};
  return std::nullopt;
}

bool has_fraction_or_exponent(std::string_view lit) {
  for (char c : lit)
    if (c == '.' || c == 'e' || c == 'E') return true;
  return false;
}

}  // namespace

Number read_number(std::string_view literal) {
  if (!has_fraction_or_exponent(literal))
    if (auto n = literal_integer(literal)) return *n;
  return Number{Number::Kind::F64, 0, 0, literal_double(literal).value_or(0)};
}

std::size_t raw_string_run(const char* p, const char* end) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  for (; p + k + 16 <= end; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    if (const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash))))
      return k + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (p[k] != '"' && p[k] != '\\') ++k;
  return k;
}

Escape read_escape(const char* p) {
  switch (p[1]) {
    case 'b': return {U'\b', 2};
    case 'f': return {U'\f', 2};
    case 'n': return {U'\n', 2};
    case 'r': return {U'\r', 2};
    case 't': return {U'\t', 2};
    case 'u': {
      const char32_t cp = hex4(p + 2);
      if (cp < 0xD800 || cp > 0xDBFF) return {cp, 6};
      return {0x10000 + (((cp - 0xD800) << 10) | (hex4(p + 8) - 0xDC00)), 12};
    }
    default: return {static_cast<unsigned char>(p[1]), 2};  // '"', '\\', '/'
  }
}

void decode_string(std::string_view raw, std::string& out) {
  const std::size_t base = out.size();
  out.resize(base + raw.size());
  out.resize(base + decode_to(raw, out.data() + base));
}

class Document::Reader {
 public:
  Reader(std::string_view s, bool in_place, std::vector<std::uint32_t>& tape)
      : s_(s), in_place_(in_place), tape_(tape) {}

  std::expected<void, Failure> document() {
    if (auto v = value(); !v) return v;
    if (skip_ws()) return fail_peek("trailing characters");
    return {};
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  int depth_ = kDepthLimit;
  bool in_place_;
  std::vector<std::uint32_t>& tape_;

  using Result = std::expected<void, Failure>;

  std::size_t push(std::size_t word) {
    tape_.push_back(static_cast<std::uint32_t>(word));
    return tape_.size() - 1;
  }

  // Skips whitespace; true when a byte follows.
  bool skip_ws() {
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return true;
      ++i_;
    }
    return false;
  }
  // An error at the byte about to be read (its position includes that byte).
  std::unexpected<Failure> fail_peek(const char* m) const {
    return std::unexpected(Failure{m, std::min(s_.size(), i_ + 1)});
  }
  // An error after the bytes consumed so far.
  std::unexpected<Failure> fail_here(const char* m) const { return std::unexpected(Failure{m, i_}); }

  Result value() {
    if (!skip_ws()) return fail_peek("EOF while parsing a value");
    char c = s_[i_];
    switch (c) {
      case 'n': push(i_++); return literal("ull");
      case 't': push(i_++); return literal("rue");
      case 'f': push(i_++); return literal("alse");
      case '"': return string_token();
      case '[': return array();
      case '{': return object();
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return number();
        return fail_peek("expected value");
    }
  }

  Result literal(std::string_view rest) {
    for (char want : rest) {
      if (i_ >= s_.size()) return fail_here("EOF while parsing a value");
      if (s_[i_++] != want) return fail_here("expected ident");
    }
    return {};
  }

  Result number() {
    const std::size_t start = i_;
    if (s_[i_] == '-') ++i_;
    if (i_ >= s_.size()) return fail_here("EOF while parsing a value");
    char first = s_[i_++];
    if (first == '0') {
      if (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') return fail_peek("invalid number");
    } else if (first < '1' || first > '9') {
      return fail_here("invalid number");
    }
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    // The value is below 10^magnitude, and so within the floating range
    // while magnitude stays at most 308: only a literal beyond that is read here.
    long magnitude = first == '0' ? 0 : static_cast<long>(i_ - start) - (s_[start] == '-');
    bool is_float = false;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      is_float = true;
      const std::size_t frac_start = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      if (i_ == frac_start) {
        if (i_ < s_.size()) return fail_peek("invalid number");
        return fail_peek("EOF while parsing a value");
      }
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      is_float = true;
      const bool negative = i_ < s_.size() && s_[i_] == '-';
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (i_ >= s_.size() || s_[i_] < '0' || s_[i_] > '9') {
        if (i_ < s_.size()) ++i_;
        return fail_here("invalid number");
      }
      long exponent = 0;
      for (; i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'; ++i_)
        if (exponent < 100000) exponent = exponent * 10 + (s_[i_] - '0');
      magnitude += negative ? -exponent : exponent;
    }
    const std::string_view lit = s_.substr(start, i_ - start);
    if (magnitude > 308 && (is_float || !literal_integer(lit)) && !literal_double(lit))
      return fail_here("number out of range");
    push(start);
    return {};
  }

  Result hex4_checked() {
    if (s_.size() - i_ < 4) {
      i_ = s_.size();
      return fail_here("EOF while parsing a string");
    }
    bool ok = true;
    for (int k = 0; k < 4; ++k) ok = ok && hex_digit(s_[i_ + k]) >= 0;
    i_ += 4;
    if (!ok) return fail_here("invalid escape");
    return {};
  }

  Result unicode_escape() {
    const std::size_t at = i_;
    if (auto r = hex4_checked(); !r) return r;
    const char32_t n = hex4(s_.data() + at);
    if (n >= 0xDC00 && n <= 0xDFFF) return fail_here("lone leading surrogate in hex escape");
    if (n < 0xD800 || n > 0xDBFF) return {};
    for (char want : {'\\', 'u'}) {
      if (i_ >= s_.size()) return fail_here("EOF while parsing a string");
      if (s_[i_++] != want) return fail_here("unexpected end of hex escape");
    }
    const std::size_t at2 = i_;
    if (auto r = hex4_checked(); !r) return r;
    const char32_t n2 = hex4(s_.data() + at2);
    if (n2 < 0xDC00 || n2 > 0xDFFF) return fail_here("lone leading surrogate in hex escape");
    return {};
  }

  // A string at the opening quote, read up to and including the closing one.
  Result string_token() {
    const std::size_t at = push(i_);
    if (in_place_) push(0);
    // The position in a local through the loop: the reader's own is written
    // back before anything that fails or reads on.
    const char* const d = s_.data();
    const std::size_t n = s_.size();
    std::size_t i = i_ + 1;
    const std::size_t body = i;
    while (true) {
      i += plain_run(d + i, n - i);
      if (i >= n) {
        i_ = i;
        return fail_here("EOF while parsing a string");
      }
      const auto c = static_cast<unsigned char>(d[i]);
      if (c == '"') break;
      if (c == '\\') {
        if (i + 1 >= n) {
          i_ = i + 1;
          return fail_here("EOF while parsing a string");
        }
        switch (d[i + 1]) {
          case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': i += 2; continue;
          case 'u':
            i_ = i + 2;
            if (auto r = unicode_escape(); !r) return r;
            i = i_;
            continue;
          default: i_ = i + 2; return fail_here("invalid escape");
        }
      }
      if (c < 0x20) {
        i_ = i + 1;
        return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
      }
      // Characters outside ASCII come in runs, as in CJK text: read on
      // through the run, the common forms checked here.
      do {
        std::size_t len = common_utf8_len(d + i, n - i);
        if (len == 0) len = base::codec::valid_utf8_prefix_len(s_.substr(i, 4));
        if (len == 0) {
          i_ = i + 1;
          return fail_here("invalid unicode code point");
        }
        i += len;
      } while (i < n && static_cast<unsigned char>(d[i]) >= 0x80);
    }
    if (in_place_) tape_[at + 1] = static_cast<std::uint32_t>(i - body);
    i_ = i + 1;
    return {};
  }

  Result array() {
    if (--depth_ == 0) return fail_peek("recursion limit exceeded");
    const std::size_t at = push(i_);
    push(0);
    ++i_;
    bool first = true;
    while (true) {
      if (!skip_ws()) return fail_peek("EOF while parsing a list");
      char c = s_[i_];
      if (c == ']') break;
      if (!first) {
        if (c != ',') return fail_peek("expected `,` or `]`");
        ++i_;
        if (!skip_ws()) return fail_peek("EOF while parsing a value");
        if (s_[i_] == ']') return fail_peek("trailing comma");
      }
      first = false;
      if (auto v = value(); !v) return v;
    }
    ++i_;
    ++depth_;
    tape_[at + 1] = static_cast<std::uint32_t>(tape_.size());
    return {};
  }

  Result object() {
    if (--depth_ == 0) return fail_peek("recursion limit exceeded");
    const std::size_t at = push(i_);
    push(0);
    ++i_;
    bool first = true;
    while (true) {
      if (!skip_ws()) return fail_peek("EOF while parsing an object");
      char c = s_[i_];
      if (c == '}') break;
      if (!first) {
        if (c != ',') return fail_peek("expected `,` or `}`");
        ++i_;
        if (!skip_ws()) return fail_peek("EOF while parsing a value");
        c = s_[i_];
        if (c == '}') return fail_peek("trailing comma");
      }
      if (c != '"') return fail_peek("key must be a string");
      first = false;
      if (auto r = string_token(); !r) return r;
      if (!skip_ws()) return fail_peek("EOF while parsing an object");
      if (s_[i_] != ':') return fail_peek("expected `:`");
      ++i_;
      if (auto v = value(); !v) return v;
    }
    ++i_;
    ++depth_;
    tape_[at + 1] = static_cast<std::uint32_t>(tape_.size());
    return {};
  }
};

std::expected<Document, ParseError> Document::read(std::string_view text, std::vector<std::uint32_t> tape) {
  // Tape words are 32-bit offsets.
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  Document doc;
  doc.text_ = text;
  doc.tape_ = std::move(tape);
  doc.tape_.clear();
  // Most documents need a word per 6 to 10 bytes; a fair first guess saves regrowing.
  doc.tape_.reserve(text.size() / 8 + 4);
  Reader reader(text, false, doc.tape_);
  if (auto ok = reader.document(); !ok) return std::unexpected(at_position(text, ok.error()));
  return doc;
}

std::expected<Document, ParseError> Document::read_in_place(std::span<char> buffer) {
  const std::string_view text(buffer.data(), buffer.size());
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  Document doc;
  doc.text_ = text;
  doc.in_place_ = true;
  doc.tape_.reserve(16);
  Reader reader(text, true, doc.tape_);
  if (auto ok = reader.document(); !ok) return std::unexpected(at_position(text, ok.error()));
  // Only now, with every position reported, may the text change.
  // Every token in tape order: containers and strings take two words here.
  for (std::uint32_t at = 0; at < doc.tape_.size();) {
    const char c = buffer[doc.tape_[at]];
    if (c == '"') {
      char* body = buffer.data() + doc.tape_[at] + 1;
      const std::uint32_t len = doc.tape_[at + 1];
      if (std::memchr(body, '\\', len) != nullptr)
        doc.tape_[at + 1] = static_cast<std::uint32_t>(decode_to(std::string_view(body, len), body));
    }
    at += c == '"' || c == '[' || c == '{' ? 2 : 1;
  }
  return doc;
}

Node empty_object() {
  static const Document doc = *Document::read("{}");
  return doc.root();
}

std::uint32_t Document::next(std::uint32_t at) const {
  switch (text_[tape_[at]]) {
    case '[':
    case '{': return tape_[at + 1];
    case '"': return in_place_ ? at + 2 : at + 1;
    default: return at + 1;
  }
}

Node::Kind Node::kind() const {
  switch (doc_->source()[doc_->tape()[at_]]) {
    case 'n': return Kind::Null;
    case 't': return Kind::True;
    case 'f': return Kind::False;
    case '"': return Kind::String;
    case '[': return Kind::Array;
    case '{': return Kind::Object;
    default: return Kind::Number;
  }
}

std::string_view Node::raw_text() const {
  const std::string_view s = doc_->source();
  const std::size_t body = doc_->tape()[at_] + 1;
  // The first quote after an even run of backslashes closes the string.
  for (std::size_t i = body;;) {
    const std::size_t quote = s.find('"', i);
    std::size_t run = quote;
    while (s[run - 1] == '\\') --run;
    if ((quote - run) % 2 == 0) return s.substr(body, quote - body);
    i = quote + 1;
  }
}

std::string_view Node::text(std::string& scratch) const {
  if (doc_->decoded_in_place()) return doc_->source().substr(doc_->tape()[at_] + 1, doc_->tape()[at_ + 1]);
  // Most strings hold no escape: then the first quote closes them.
  const std::string_view s = doc_->source();
  const std::size_t body = doc_->tape()[at_] + 1;
  const std::size_t run = raw_string_run(s.data() + body, s.data() + s.size());
  if (s[body + run] == '"') return s.substr(body, run);
  // Otherwise the run stopped at an escape.
  scratch.clear();
  decode_string(raw_text(), scratch);
  return scratch;
}

std::string_view Node::number_literal() const {
  const std::string_view s = doc_->source();
  const std::size_t start = doc_->tape()[at_];
  std::size_t i = start;
  auto in_literal = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; };
  while (i < s.size() && in_literal(s[i])) ++i;
  return s.substr(start, i - start);
}

Number Node::number() const { return read_number(number_literal()); }

std::vector<Node> Node::elements() const {
  std::vector<Node> out;
  const std::uint32_t end = doc_->tape()[at_ + 1];
  for (std::uint32_t i = at_ + 2; i < end; i = doc_->next(i)) out.emplace_back(*doc_, i);
  return out;
}

std::optional<Node> Node::find(std::string_view key) const {
  std::optional<Node> found;
  std::string scratch;
  const std::uint32_t end = doc_->tape()[at_ + 1];
  for (std::uint32_t k = at_ + 2; k < end;) {
    const std::uint32_t v = doc_->next(k);
    if (Node(*doc_, k).text(scratch) == key) found.emplace(*doc_, v);
    k = doc_->next(v);
  }
  return found;
}

void sorted_members(Node object, std::vector<MemberRef>& out, std::deque<std::string>& keys) {
  const Document& doc = object.document();
  const std::size_t base = out.size();
  const std::uint32_t end = doc.tape()[object.index() + 1];
  std::string scratch;
  for (std::uint32_t k = object.index() + 2; k < end;) {
    const std::uint32_t v = doc.next(k);
    std::string_view key = Node(doc, k).text(scratch);
    if (key.data() == scratch.data()) key = keys.emplace_back(std::move(scratch));
    out.push_back(MemberRef{key, v});
    k = doc.next(v);
  }
  if (out.size() - base < 2) return;
  const auto first = out.begin() + static_cast<std::ptrdiff_t>(base);
  auto by_key = [](const MemberRef& a, const MemberRef& b) { return a.key < b.key; };
  if (out.end() - first <= 16) {
    // Stable insertion sort: small objects are the common case and need no buffer.
    for (auto k = first + 1; k < out.end(); ++k)
      for (auto j = k; j > first && by_key(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
  } else {
    std::stable_sort(first, out.end(), by_key);
  }
  // Of equal keys, now side by side in the order written, the last one wins.
  auto kept = first;
  for (auto k = first; k < out.end(); ++k) {
    if (kept > first && (kept - 1)->key == k->key)
      *(kept - 1) = *k;
    else
      *kept++ = *k;
  }
  out.erase(kept, out.end());
}

}  // namespace bren_vale::json
