// The tree reader that the token tape replaced, kept as the reference that
// the fuzz targets hold the tape reader to.
#include "fuzz/oracle/value_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <vector>

#include "base/codec/utf8.hpp"

namespace bren_vale::json::oracle {

namespace {

// Each array or object lowers depth_ by one on entry and restores it on exit, so the 128th nested
// container reaches zero and fails; 127 levels are accepted.
constexpr int kDepthLimit = 128;

// Holds a failure's message and the number of input bytes up to its position; parse turns that
// count into a line and column.
struct Failure {
  const char* message;
  std::size_t at;  // number of bytes the position covers
};

class Reader {
 public:
  // The reader keeps only a view, so the text must outlive it.
  explicit Reader(std::string_view s) : s_(s) {}

  // Reads one value and allows only whitespace after it; any other byte fails there as trailing
  // characters.
  std::expected<Value, Failure> document() {
    auto v = value();
    if (!v) return v;
    if (skip_ws()) return fail_peek("trailing characters");
    return v;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  int depth_ = kDepthLimit;
  // These stacks collect the items of every open container level. Each level records the stack
  // size at its start and cuts the stack back to that size when it closes, so storage is reused
  // across levels.
  std::vector<Value> value_stack_;
  std::vector<Member> member_stack_;

  using Result = std::expected<Value, Failure>;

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
    // The position is clamped to the input size, so a peek at EOF still counts only bytes that
    // exist.
    return std::unexpected(Failure{m, std::min(s_.size(), i_ + 1)});
  }
  // An error after the bytes consumed so far.
  std::unexpected<Failure> fail_here(const char* m) const { return std::unexpected(Failure{m, i_}); }

  // Chooses the parser by the first non-blank byte; literals and strings consume it here, while
  // arrays, objects and numbers consume it in their own readers.
  Result value() {
    if (!skip_ws()) return fail_peek("EOF while parsing a value");
    char c = s_[i_];
    switch (c) {
      case 'n': ++i_; return literal("ull", Value(nullptr));
      case 't': ++i_; return literal("rue", Value(true));
      case 'f': ++i_; return literal("alse", Value(false));
      case '"': {
        ++i_;
        std::string out;
        if (auto r = string(out); !r) return std::unexpected(r.error());
        return Value(std::move(out));
      }
      case '[': return array();
      case '{': return object();
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return number();
        return fail_peek("expected value");
    }
  }

  // Matches the rest of null, true or false byte by byte. A mismatch fails after the wrong byte,
  // so "nulx" fails with 4 bytes counted.
  Result literal(std::string_view rest, Value v) {
    for (char want : rest) {
      if (i_ >= s_.size()) return fail_here("EOF while parsing a value");
      if (s_[i_++] != want) return fail_here("expected ident");
    }
    return v;
  }

  // Checks the JSON number grammar first, then converts. A number with no fraction or exponent
  // becomes a uint64, or an int64 when negative; anything else, or an integer that does not fit,
  // becomes a double.
  Result number() {
    const std::size_t start = i_;
    bool negative = false;
    if (s_[i_] == '-') {
      negative = true;
      ++i_;
    }
    if (i_ >= s_.size()) return fail_here("EOF while parsing a value");
    char first = s_[i_++];
    // A leading zero may not be followed by another digit, so 01 fails while 0 and 0.5 pass.
    if (first == '0') {
      if (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') return fail_peek("invalid number");
    } else if (first < '1' || first > '9') {
      return fail_here("invalid number");
    }
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    const std::size_t int_end = i_;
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
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      // An exponent needs at least one digit, and the offending byte, if there is one, is counted
      // in the error position.
      if (i_ >= s_.size() || s_[i_] < '0' || s_[i_] > '9') {
        if (i_ < s_.size()) ++i_;
        return fail_here("invalid number");
      }
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    }
    // Example: -9223372036854775808 has magnitude 2^63, which passes the bound and wraps to the
    // smallest int64; one more, or a magnitude past uint64, falls through to the double path.
    if (!is_float) {
      std::uint64_t mag = 0;
      const char* b = s_.data() + (negative ? start + 1 : start);
      auto [p, ec] = std::from_chars(b, s_.data() + int_end, mag);
      if (ec == std::errc()) {
        if (!negative) return Value(mag);
        // -0 reads as the double -0.0 so that its sign survives, rather than as integer zero.
        if (mag == 0) return Value(-0.0);
        if (mag <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1)
          return Value(static_cast<std::int64_t>(0 - mag));
      }
    }
    double d = 0;
    auto [p, ec] = std::from_chars(s_.data() + start, s_.data() + i_, d);
    // Example: 1e-400 rereads as zero and is kept, while 1e400 rereads as infinity and fails as
    // out of range.
    if (ec == std::errc::result_out_of_range) {
      // from_chars reports both overflow and underflow; underflow reads as zero.
      std::string copy(s_.substr(start, i_ - start));
      d = std::strtod(copy.c_str(), nullptr);
      if (std::isinf(d)) return fail_here("number out of range");
    } else if (ec != std::errc() || std::isinf(d)) {
      return fail_here("number out of range");
    }
    return Value(d);
  }

  // Reads four hex digits. Short input moves to the end and fails as EOF, while a bad digit still
  // consumes all four before failing, which fixes the error position.
  std::expected<std::uint16_t, Failure> hex4() {
    if (s_.size() - i_ < 4) {
      i_ = s_.size();
      return fail_here("EOF while parsing a string");
    }
    std::uint16_t v = 0;
    bool ok = true;
    for (int k = 0; k < 4; ++k) {
      char c = s_[i_ + k];
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) ok = false;
      v = static_cast<std::uint16_t>(v * 16 + (d < 0 ? 0 : d));
    }
    i_ += 4;
    if (!ok) return fail_here("invalid escape");
    return v;
  }

  std::expected<void, Failure> unicode_escape(std::string& out) {
    auto n = hex4();
    if (!n) return std::unexpected(n.error());
    if (*n >= 0xDC00 && *n <= 0xDFFF) return fail_here("lone leading surrogate in hex escape");
    if (*n < 0xD800 || *n > 0xDBFF) {
      base::codec::append_utf8(out, *n);
      return {};
    }
    for (char want : {'\\', 'u'}) {
      if (i_ >= s_.size()) return fail_here("EOF while parsing a string");
      if (s_[i_++] != want) return fail_here("unexpected end of hex escape");
    }
    auto n2 = hex4();
    if (!n2) return std::unexpected(n2.error());
    if (*n2 < 0xDC00 || *n2 > 0xDFFF) return fail_here("lone leading surrogate in hex escape");
    base::codec::append_utf8(out, 0x10000 + ((static_cast<char32_t>(*n - 0xD800) << 10) | (*n2 - 0xDC00)));
    return {};
  }

  // Reads after the opening quote up to and including the closing one.
  std::expected<void, Failure> string(std::string& out) {
    while (true) {
      // Copy the run of plain bytes at once.
      std::size_t run = i_;
      while (run < s_.size()) {
        unsigned char c = static_cast<unsigned char>(s_[run]);
        // A run stops at a quote, a backslash, a control byte or any non-ASCII byte, which then
        // goes through UTF-8 validation.
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++run;
      }
      out.append(s_.data() + i_, run - i_);
      i_ = run;
      if (i_ >= s_.size()) return fail_here("EOF while parsing a string");
      unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return {};
      }
      if (c < 0x20) {
        ++i_;
        return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
      }
      if (c >= 0x80) {
        std::size_t len = base::codec::valid_utf8_prefix_len(s_.substr(i_, 4));
        if (len == 0) {
          ++i_;
          return fail_here("invalid unicode code point");
        }
        out.append(s_.data() + i_, len);
        i_ += len;
        continue;
      }
      // backslash
      ++i_;
      if (i_ >= s_.size()) return fail_here("EOF while parsing a string");
      char e = s_[i_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u':
          if (auto r = unicode_escape(out); !r) return r;
          break;
        default: return fail_here("invalid escape");
      }
    }
  }

  Result array() {
    // The depth check runs before the bracket is consumed, so the error position covers the
    // bracket itself.
    if (--depth_ == 0) return fail_peek("recursion limit exceeded");
    ++i_;
    // Elements gather on a stack shared by all levels, then move into a vector of the exact size.
    const std::size_t base = value_stack_.size();
    bool first = true;
    while (true) {
      if (!skip_ws()) return fail_peek("EOF while parsing a list");
      char c = s_[i_];
      if (c == ']') break;
      if (!first) {
        if (c != ',') return fail_peek("expected `,` or `]`");
        ++i_;
        if (!skip_ws()) return fail_peek("EOF while parsing a value");
        // After a comma, whitespace and then a closing bracket fails as a trailing comma, so [1,]
        // is refused.
        if (s_[i_] == ']') return fail_peek("trailing comma");
      }
      first = false;
      auto v = value();
      if (!v) return v;
      value_stack_.push_back(std::move(*v));
    }
    ++i_;
    ++depth_;
    // Moves this level's elements out of the shared stack into an array of exactly their count,
    // then truncates the stack back to where the enclosing level left it.
    Array items(std::make_move_iterator(value_stack_.begin() + base), std::make_move_iterator(value_stack_.end()));
    value_stack_.resize(base);
    return Value(std::move(items));
  }

  Result object() {
    if (--depth_ == 0) return fail_peek("recursion limit exceeded");
    ++i_;
    const std::size_t base = member_stack_.size();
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
      // Only a string may open a member, both first and after a comma, so {1:2} fails here.
      if (c != '"') return fail_peek("key must be a string");
      first = false;
      ++i_;
      std::string key;
      if (auto r = string(key); !r) return std::unexpected(r.error());
      if (!skip_ws()) return fail_peek("EOF while parsing an object");
      if (s_[i_] != ':') return fail_peek("expected `:`");
      ++i_;
      auto v = value();
      if (!v) return v;
      member_stack_.emplace_back(std::move(key), std::move(*v));
    }
    ++i_;
    ++depth_;
    std::vector<Member> members(std::make_move_iterator(member_stack_.begin() + base),
                                std::make_move_iterator(member_stack_.end()));
    member_stack_.resize(base);
    // Sorted by key bytes; of equal keys the last one read wins.
    auto by_key = [](const Member& a, const Member& b) { return a.first < b.first; };
    if (members.size() <= 16) {
      // Stable insertion sort: small objects are the common case and need no buffer.
      for (std::size_t k = 1; k < members.size(); ++k)
        for (std::size_t j = k; j > 0 && by_key(members[j], members[j - 1]); --j) std::swap(members[j], members[j - 1]);
    } else {
      std::stable_sort(members.begin(), members.end(), by_key);
    }
    // Merges runs of equal keys in place, and a later duplicate overwrites the kept value because
    // the stable sort preserved read order. Example: {"b":1,"a":2,"b":3} sorts to a:2, b:1, b:3
    // and keeps a:2, b:3.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < members.size(); ++k) {
      if (kept > 0 && members[kept - 1].first == members[k].first)
        members[kept - 1].second = std::move(members[k].second);
      else if (kept != k)
        members[kept++] = std::move(members[k]);
      else
        ++kept;
    }
    members.resize(kept);
    return Value(Object(std::move(members)));
  }
};

}  // namespace

std::expected<Value, ParseError> parse(std::string_view text) {
  Reader reader(text);
  auto v = reader.document();
  if (v) return std::move(*v);
  ParseError e{v.error().message, 1, 0};
  for (std::size_t k = 0; k < v.error().at; ++k) {
    if (text[k] == '\n') {
      ++e.line;
      e.column = 0;
    } else {
      ++e.column;
    }
  }
  return std::unexpected(std::move(e));
}

}  // namespace bren_vale::json::oracle
