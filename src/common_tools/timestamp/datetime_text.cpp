/*
 * Reads texts of the form year-month-day hour:minute:second offset into Unix timestamps, and
 * writes wall-clock second counts back as text. A Reader consumes a string_view item by item.
 * read_fields calls it in the format's fixed order and stops at the first ReadError. read_datetime
 * then range-checks the fields, converts the date with days_from_civil and subtracts the offset.
 */
#include "common_tools/timestamp/datetime_text.hpp"

#include <cstdio>
#include <limits>

#include "common_tools/timestamp/civil_days.hpp"

namespace bren_vale::common_tools::timestamp {

namespace {

std::string two_digits(int v) { return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)}; }

// Byte length of the Unicode White_Space character at the start of s, or 0.
std::size_t whitespace_len(std::string_view s) {
  if (s.empty()) return 0;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if ((b(0) >= 0x09 && b(0) <= 0x0D) || b(0) == 0x20) return 1;
  if (s.size() >= 2 && b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
  // Three-byte forms are tested only when three bytes remain, so b(2) never reads past the end.
  if (s.size() < 3) return 0;
  if (b(0) == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
  if (b(0) == 0xE2 && b(1) == 0x80 &&
      ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
    return 3;  // U+2000-200A, U+2028, U+2029, U+202F
  if (b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
  if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  return 0;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct Fields {
  std::int64_t year = 0;
  int month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int offset_seconds = 0;
};

// Holds only a view that shrinks as items are read, so the text must outlive the Reader; a failed
// item may leave part of its input consumed.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  bool at_end() const { return s_.empty(); }

  void skip_whitespace() {
    while (std::size_t n = whitespace_len(s_)) s_.remove_prefix(n);
  }

  std::expected<void, ReadError> literal(char c) {
    if (s_.empty()) return std::unexpected(ReadError::PrematureEnd);
    if (s_.front() != c) return std::unexpected(ReadError::InvalidCharacters);
    s_.remove_prefix(1);
    return {};
  }

  // The longest run of at most max_digits digits; at least one is needed.
  std::expected<std::int64_t, ReadError> number(std::size_t max_digits) {
    // Testing the first byte on its own makes an empty run an error instead of the value 0.
    if (s_.empty()) return std::unexpected(ReadError::PrematureEnd);
    if (!is_digit(s_.front())) return std::unexpected(ReadError::InvalidCharacters);
    std::int64_t v = 0;
    std::size_t n = 0;
    // Stops at max_digits even if more digits follow: with 4, "20231" yields 2023 and leaves "1"
    // unread.
    for (; n < s_.size() && n < max_digits && is_digit(s_[n]); ++n) {
      const int d = s_[n] - '0';
      // Checks before multiplying: v*10+d stays within int64 exactly when v <= (max-d)/10.
      if (v > (std::numeric_limits<std::int64_t>::max() - d) / 10) return std::unexpected(ReadError::OutOfRange);
      v = v * 10 + d;
    }
    s_.remove_prefix(n);
    return v;
  }

  std::expected<std::int64_t, ReadError> year() {
    skip_whitespace();
    std::int64_t v;
    // A signed year takes any number of digits and an unsigned one at most four, so "12345-" reads
    // 1234 and then fails at '5' on the '-' literal.
    if (!s_.empty() && (s_.front() == '-' || s_.front() == '+')) {
      const bool negative = s_.front() == '-';
      s_.remove_prefix(1);
      auto n = number(std::numeric_limits<std::size_t>::max());
      if (!n) return n;
      v = negative ? -*n : *n;
    } else {
      auto n = number(4);
      if (!n) return n;
      v = *n;
    }
    // Only the int32 range is checked here; the narrower supported years are checked in
    // read_datetime, after the whole text has been read.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
      return std::unexpected(ReadError::OutOfRange);
    return v;
  }

  std::expected<int, ReadError> field() {
    skip_whitespace();
    auto n = number(2);
    if (!n) return std::unexpected(n.error());
    return static_cast<int>(*n);
  }

  std::expected<int, ReadError> offset() {
    skip_whitespace();
    if (s_.empty()) return std::unexpected(ReadError::PrematureEnd);
    bool negative;
    if (s_.front() == '+' || s_.front() == '-') {
      negative = s_.front() == '-';
      s_.remove_prefix(1);
    } else if (s_.starts_with("\xE2\x88\x92")) {  // U+2212 MINUS SIGN
      negative = true;
      s_.remove_prefix(3);
    } else {
      return std::unexpected(ReadError::InvalidCharacters);
    }
    if (s_.size() < 2) return std::unexpected(ReadError::PrematureEnd);
    if (!is_digit(s_[0]) || !is_digit(s_[1])) return std::unexpected(ReadError::InvalidCharacters);
    const int hours = (s_[0] - '0') * 10 + (s_[1] - '0');
    s_.remove_prefix(2);
    // Any mix of ':' and whitespace, or none, may separate hours from minutes: "+0800", "+08:00"
    // and "+08 : 00" read alike.
    for (;;) {
      if (!s_.empty() && s_.front() == ':') {
        s_.remove_prefix(1);
      } else if (std::size_t n = whitespace_len(s_)) {
        s_.remove_prefix(n);
      } else {
        break;
      }
    }
    if (s_.size() < 2) return std::unexpected(ReadError::PrematureEnd);
    if (!is_digit(s_[0]) || !is_digit(s_[1])) return std::unexpected(ReadError::InvalidCharacters);
    // Only the first minute digit is bounded, so 59 passes and 60 is OutOfRange.
    if (s_[0] > '5') return std::unexpected(ReadError::OutOfRange);
    const int minutes = (s_[0] - '0') * 10 + (s_[1] - '0');
    s_.remove_prefix(2);
    // East is positive: "+0530" gives 5*3600+30*60 = 19800 and "-0530" gives -19800.
    const int seconds = hours * 3600 + minutes * 60;
    return negative ? -seconds : seconds;
  }

 private:
  std::string_view s_;
};

// Evaluates expr once; on failure returns its error from the enclosing function, otherwise stores
// the value. The do-while(0) lets it stand as one statement.
#define BRENVALE_TRY_SET(target, expr) \
  do {                                 \
    auto r_ = (expr);                  \
    if (!r_) return std::unexpected(r_.error()); \
    target = *r_;                      \
  } while (0)

#define BRENVALE_TRY(expr)             \
  do {                                 \
    auto r_ = (expr);                  \
    if (!r_) return std::unexpected(r_.error()); \
  } while (0)

// Whitespace may come before every number and before the offset, and may be absent between date
// and time: "2024-01-0203:04:05" reads day 02 and hour 03, because each field takes at most two
// digits.
std::expected<Fields, ReadError> read_fields(std::string_view text) {
  Reader r(text);
  Fields f;
  BRENVALE_TRY_SET(f.year, r.year());
  BRENVALE_TRY(r.literal('-'));
  BRENVALE_TRY_SET(f.month, r.field());
  BRENVALE_TRY(r.literal('-'));
  BRENVALE_TRY_SET(f.day, r.field());
  r.skip_whitespace();
  BRENVALE_TRY_SET(f.hour, r.field());
  BRENVALE_TRY(r.literal(':'));
  BRENVALE_TRY_SET(f.minute, r.field());
  BRENVALE_TRY(r.literal(':'));
  BRENVALE_TRY_SET(f.second, r.field());
  r.skip_whitespace();
  BRENVALE_TRY_SET(f.offset_seconds, r.offset());
  // Trailing bytes are judged only after every field has been read, so a bad field reports its own
  // error first.
  if (!r.at_end()) return std::unexpected(ReadError::TrailingInput);
  return f;
}

#undef BRENVALE_TRY_SET
#undef BRENVALE_TRY

}  // namespace

// -5 gives "-0005" and 12345 gives "+12345"; even the largest supported magnitude needs far fewer
// than 32 bytes.
std::string format_year(std::int64_t year) {
  char buf[32];
  if (year >= 0 && year <= 9999)
    std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(year));
  else if (year > 9999)
    std::snprintf(buf, sizeof buf, "+%lld", static_cast<long long>(year));
  else
    std::snprintf(buf, sizeof buf, "-%04lld", -static_cast<long long>(year));
  return buf;
}

std::string format_wall_clock(std::int64_t wall_seconds) {
  // Floor division keeps seconds-of-day in 0-86399: -1 gives day -1, which is 1969-12-31, and sod
  // 86399, which is 23:59:59.
  const CivilDate date = civil_from_days(floor_div(wall_seconds, 86400));
  const int sod = static_cast<int>(floor_mod(wall_seconds, 86400));
  std::string out = format_year(date.year);
  out.append("-").append(two_digits(date.month)).append("-").append(two_digits(date.day));
  out.append(" ").append(two_digits(sod / 3600)).append(":").append(two_digits(sod / 60 % 60));
  out.append(":").append(two_digits(sod % 60));
  return out;
}

// The texts read like a date library's parse errors but are kept on purpose: format_datetime_to_timestamp
// replies with them and callers compare them.
std::string_view read_error_text(ReadError e) {
  switch (e) {
    case ReadError::PrematureEnd: return "premature end of input";
    case ReadError::InvalidCharacters: return "input contains invalid characters";
    case ReadError::OutOfRange: return "input is out of range";
    case ReadError::TrailingInput: return "trailing input";
  }
  return "input contains invalid characters";
}

std::expected<std::int64_t, ReadError> read_datetime(std::string_view text) {
  auto f = read_fields(text);
  if (!f) return std::unexpected(f.error());
  // The || order matters: days_in_month sees only a year and month already in range. A day past
  // the month's end, such as 2023-02-29, is OutOfRange, and second 60 is accepted.
  if (f->year < kMinYear || f->year > kMaxYear || f->month < 1 || f->month > 12 || f->day < 1 ||
      f->day > days_in_month(f->year, f->month) || f->hour > 23 || f->minute > 59 || f->second > 60)
    return std::unexpected(ReadError::OutOfRange);
  const int second = f->second == 60 ? 59 : f->second;  // a leap second reads as the second before it
  const std::int64_t wall =
      days_from_civil(f->year, f->month, f->day) * 86400 + f->hour * 3600 + f->minute * 60 + second;
  // A +0800 text shows a clock 28800 seconds ahead of UTC, so the offset is subtracted.
  const std::int64_t utc = wall - f->offset_seconds;
  // The offset can still push an in-range date outside the supported span: -262144-01-01 00:00:00
  // +0100 gives kMinUtc - 3600.
  if (utc < kMinUtc || utc > kMaxUtc) return std::unexpected(ReadError::OutOfRange);
  return utc;
}

}  // namespace bren_vale::common_tools::timestamp
