/*
 * Decides what a plain scalar text reads as: null, boolean, integer (decimal, 0x, 0o or 0b, parsed
 * in 128 bits), float, or string. yaml_plain_kind tries these in a fixed order, and a
 * first-character test sends most words straight to string. yaml_canonical_number accepts only
 * numbers already in their shortest written form. Both integer readings share magnitude and differ
 * only in how they take the sign.
 */
#include "common_tools/format/yaml_scalar.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace bren_vale::common_tools::format {

namespace {

using u128 = unsigned __int128;

// Letters count as 10 to 35 in either case and other characters as 99, so one test against the
// radix refuses both: 'f' is 15 in base 16, while 'g' is 16 and gives -1.
int digit_value(char c, int radix) {
  int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'z') ? c - 'a' + 10 : (c >= 'A' && c <= 'Z') ? c - 'A' + 10 : 99;
  return d < radix ? d : -1;
}

// Digits only (no sign), at least one, value below 2^128.
std::optional<u128> magnitude(std::string_view digits, int radix) {
  // An empty run of digits, such as what follows a bare 0x, is no number.
  if (digits.empty()) return std::nullopt;
  u128 v = 0;
  for (char c : digits) {
    int d = digit_value(c, radix);
    if (d < 0) return std::nullopt;
    // Overflow checks rather than a 128-bit division per digit.
    if (__builtin_mul_overflow(v, static_cast<u128>(radix), &v) || __builtin_add_overflow(v, static_cast<u128>(d), &v))
      return std::nullopt;
  }
  return v;
}

bool starts_with_sign(std::string_view s) { return !s.empty() && (s[0] == '+' || s[0] == '-'); }

// The unsigned reading: "+"? then 0x/0o/0b digits or plain decimal digits.
std::optional<u128> unsigned_magnitude(std::string_view s) {
  std::string_view rest = s;
  // One '+' is allowed, but a second sign after it, as in +-5, refuses the text. A leading '-' is
  // left for negative_magnitude.
  if (rest.starts_with('+')) {
    rest.remove_prefix(1);
    if (starts_with_sign(rest)) return std::nullopt;
  }
  static constexpr std::pair<std::string_view, int> kPrefixes[] = {{"0x", 16}, {"0o", 8}, {"0b", 2}};
  for (auto [prefix, radix] : kPrefixes) {
    if (rest.starts_with(prefix)) {
      // A prefix with bad digits, as in 0xzz, falls through to the decimal reading, which then
      // fails on the letter.
      if (auto m = magnitude(rest.substr(2), radix)) return m;
    }
  }
  // Leading-zero digits such as 007 or +012 are refused. The check takes s, whose sign it strips
  // itself.
  if (starts_with_sign(rest) || yaml_leading_zero_digits(s)) return std::nullopt;
  return magnitude(rest, 10);
}

// The negative reading: "-" then 0x/0o/0b digits or decimal digits.
std::optional<u128> negative_magnitude(std::string_view s) {
  if (!s.starts_with('-')) return std::nullopt;
  std::string_view rest = s.substr(1);
  static constexpr std::pair<std::string_view, int> kPrefixes[] = {{"0x", 16}, {"0o", 8}, {"0b", 2}};
  for (auto [prefix, radix] : kPrefixes) {
    if (rest.starts_with(prefix)) {
      if (auto m = magnitude(rest.substr(2), radix)) return m;
    }
  }
  if (yaml_leading_zero_digits(s)) return std::nullopt;
  return magnitude(rest, 10);
}

}  // namespace

std::string u128_decimal(unsigned __int128 v) {
  std::string digits;
  do {
    // Digits come least significant first and each goes in front, so 120 builds 0, then 20, then
    // 120. The do-while writes 0 for zero.
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return digits;
}

bool yaml_is_null(std::string_view s) { return s == "~" || s == "null" || s == "Null" || s == "NULL"; }

std::optional<bool> yaml_bool(std::string_view s) {
  if (s == "true" || s == "True" || s == "TRUE") return true;
  if (s == "false" || s == "False" || s == "FALSE") return false;
  return std::nullopt;
}

bool yaml_leading_zero_digits(std::string_view s) {
  if (starts_with_sign(s)) s.remove_prefix(1);
  if (s.size() < 2 || s[0] != '0') return false;
  for (char c : s.substr(1))
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<double> yaml_float(std::string_view s) {
  std::string_view unsigned_part = s;
  if (unsigned_part.starts_with('+')) {
    unsigned_part.remove_prefix(1);
    if (starts_with_sign(unsigned_part)) return std::nullopt;
  }
  if (unsigned_part == ".inf" || unsigned_part == ".Inf" || unsigned_part == ".INF")
    return std::numeric_limits<double>::infinity();
  // Negative infinity and NaN must match the whole text, so +.nan and -.nan fall to the decimal
  // check, which refuses them.
  if (s == "-.inf" || s == "-.Inf" || s == "-.INF") return -std::numeric_limits<double>::infinity();
  if (s == ".nan" || s == ".NaN" || s == ".NAN") return std::numeric_limits<double>::quiet_NaN();
  // Decimal form: sign? digits* (. digits*)? ((e|E) sign? digits+)?, one digit at least.
  std::string_view t = unsigned_part;
  bool negative = false;
  if (starts_with_sign(t)) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  std::size_t k = 0, mantissa_digits = 0;
  while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k, ++mantissa_digits;
  if (k < t.size() && t[k] == '.') {
    ++k;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k, ++mantissa_digits;
  }
  // A dot alone has no digit: 1. and .5 pass, but . does not. An exponent, when present, needs
  // digits, so 1e is refused.
  if (mantissa_digits == 0) return std::nullopt;
  if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
    ++k;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    std::size_t exp_start = k;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k;
    if (k == exp_start) return std::nullopt;
  }
  if (k != t.size()) return std::nullopt;
  double d = 0;
  // from_chars leaves d unset for a value out of range; strtod tells
  // an overflow (refused) from an underflow (zero or subnormal).
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  if (ec != std::errc() || end != t.data() + t.size()) {
    std::string copy(t);
    d = std::strtod(copy.c_str(), nullptr);
  }
  if (!std::isfinite(d)) return std::nullopt;
  // The sign was removed before parsing, so -0.0 gives negative zero, and 1e-400 gives zero
  // through strtod.
  return negative ? -d : d;
}

std::optional<YamlInt> yaml_int(std::string_view s) {
  if (auto m = unsigned_magnitude(s)) {
    if (*m <= std::numeric_limits<std::uint64_t>::max()) return YamlInt{YamlInt::Kind::U64, static_cast<std::uint64_t>(*m)};
    // A magnitude above 2^64-1 is kept whole in magnitude.
    return YamlInt{YamlInt::Kind::TooBigPositive, 0, 0, *m};
  }
  if (auto m = negative_magnitude(s)) {
    // -0 reads as unsigned zero, so I64 holds negative values only.
    if (*m == 0) return YamlInt{YamlInt::Kind::U64, 0};
    // Up to 2^63 fits int64. For -9223372036854775808, m is 2^63, and 0 minus it wraps to 2^63 as
    // uint64, which converts to INT64_MIN.
    if (*m <= static_cast<u128>(std::numeric_limits<std::int64_t>::max()) + 1)
      return YamlInt{YamlInt::Kind::I64, 0, static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(*m))};
    // A magnitude past 2^127 falls through to no integer.
    if (*m <= static_cast<u128>(1) << 127) return YamlInt{YamlInt::Kind::TooBigNegative, 0, 0, *m};
  }
  return std::nullopt;
}

bool yaml_plain_is_text(std::string_view s) {
  if (s.empty()) return false;
  // Every null, boolean and number starts with one of these.
  switch (s[0]) {
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
    case '+': case '-': case '.': case '~': case 'n': case 'N': case 't': case 'T': case 'f': case 'F':
      return false;
    default: return true;
  }
}

std::optional<PlainKind> yaml_canonical_number(std::string_view s) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t k = 0;
  while (k < s.size() && digit(s[k])) ++k;
  const std::size_t whole = k;
  // Only 0 itself may start with zero, and a sign or a leading dot never passes.
  if (whole == 0 || (whole > 1 && s[0] == '0')) return std::nullopt;
  // Nineteen digits are at most 9999999999999999999, which is below 2^64.
  if (k == s.size()) return whole <= 19 ? std::optional(PlainKind::Int) : std::nullopt;
  if (s[k++] != '.') return std::nullopt;
  const std::size_t fraction_start = k;
  while (k < s.size() && digit(s[k])) ++k;
  // The fraction needs a digit and must not end in 0, so 1.50 and 3. are refused.
  if (k != s.size() || k == fraction_start || s.back() == '0') return std::nullopt;
  std::size_t significant = whole + (k - fraction_start);
  if (s[0] == '0') {
    // 0.000ddd: at most four zeros before the digits, or it is written with an exponent.
    std::size_t zeros = 0;
    while (s[fraction_start + zeros] == '0') ++zeros;
    // The zero count stays inside s because its last character is non-zero. 0.00012 has three
    // zeros and two significant digits; 0.000001, with five zeros, is refused.
    if (zeros > 4) return std::nullopt;
    significant = k - fraction_start - zeros;
  }
  // Fifteen is DBL_DIG, the count of decimal digits a double always keeps.
  if (significant > 15) return std::nullopt;
  return PlainKind::Float;
}

PlainKind yaml_plain_kind(std::string_view s) {
  if (yaml_plain_is_text(s)) return PlainKind::Str;
  // The empty text is null here, though yaml_is_null refuses it.
  if (s.empty() || yaml_is_null(s)) return PlainKind::Null;
  if (yaml_bool(s)) return PlainKind::Bool;
  // Integers are tried before floats because yaml_float also accepts digits alone.
  if (yaml_int(s)) return PlainKind::Int;
  // 007 is neither integer nor float and stays a string, while 0.5 is a float.
  if (!yaml_leading_zero_digits(s) && yaml_float(s)) return PlainKind::Float;
  return PlainKind::Str;
}

}  // namespace bren_vale::common_tools::format
