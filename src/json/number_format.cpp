/*
 * Lays out a finite double as decimal text from its shortest round-trip digits: digits_of pulls
 * the digits and exponent out of std::to_chars scientific output, and each formatter places the
 * point by that exponent, falling back to an exponent form where the number would grow too long.
 */
#include "json/number_format.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace bren_vale::json {

namespace {

// The shortest digits in a buffer of their own: no allocation per value.
struct Digits {
  char d[24];
  int n;
  int exponent;
};

// Nonzero finite values.
Digits digits_of(double v) {
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  const char* const end = res.ptr;  // d[.ddd]e±XX
  Digits r{};
  const char* p = buf;
  // Skipping the point leaves the significand digits: 125.0 prints as 1.25e+02 and leaves 125.
  for (; *p != 'e'; ++p)
    if (*p != '.') r.d[r.n++] = *p;
  while (r.n > 1 && r.d[r.n - 1] == '0') --r.n;
  const char* e = p + 1;
  if (*e == '+') ++e;
  std::from_chars(e, end, r.exponent);
  // The printed exponent counts from the first digit, so one more gives the 0.d1..dn form: 125
  // gets 3.
  ++r.exponent;
  return r;
}

}  // namespace

ShortestDigits shortest_digits(double v) {
  if (v == 0) return ShortestDigits{"0", 1, std::signbit(v)};
  const Digits d = digits_of(v);
  return ShortestDigits{std::string(d.d, d.n), d.exponent, std::signbit(v)};
}

void append_float(std::string& out, double v) {
  if (std::signbit(v)) out += '-';
  if (v == 0) {
    out += "0.0";
    return;
  }
  const Digits d = digits_of(v);
  const int n = d.n, e = d.exponent;
  const std::string_view digits(d.d, static_cast<std::size_t>(n));
  // 1500 (digits 15, exponent 4) gains two zeros and .0; an exponent above 16 goes to the last
  // branch.
  if (n <= e && e <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(e - n), '0');
    out += ".0";
  } else if (0 < e && e < n) {
    out += digits.substr(0, static_cast<std::size_t>(e));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(e));
  } else if (-5 < e && e <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-e), '0');
    out += digits;
  } else {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    char buf[8];
    // The printed exponent is one less than the stored one: digits 1 with exponent -5 gives 1e-6.
    out.append(buf, std::to_chars(buf, buf + sizeof buf, e - 1).ptr);
  }
}

std::string format_float(double v) {
  std::string out;
  append_float(out, v);
  return out;
}

std::string plain_float(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  ShortestDigits d = shortest_digits(v);
  std::string out(d.negative ? "-" : "");
  if (v == 0) {
    out += "0";
    return out;
  }
  const int n = static_cast<int>(d.digits.size()), e = d.exponent;
  // No exponent form here, so digits 1 with exponent -5 comes out as 0.000001.
  if (e <= 0) {
    out += "0.";
    out.append(-e, '0');
    out += d.digits;
  } else if (e >= n) {
    out += d.digits;
    out.append(e - n, '0');
  } else {
    out += d.digits.substr(0, e);
    out += '.';
    out += d.digits.substr(e);
  }
  return out;
}

}  // namespace bren_vale::json
