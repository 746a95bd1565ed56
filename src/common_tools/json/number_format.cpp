/*
 * Turns a double into its shortest round-tripping decimal digits plus the position of the decimal
 * point, then lays those digits out in two ways. format_float always shows a fraction or an
 * exponent, switching to an exponent outside a fixed range. plain_float never uses an exponent and
 * spells out NaN and the infinities.
 */
#include "common_tools/json/number_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace bren_vale::json {

// exponent counts where the point falls before the digits, e.g. 1234.5 gives digits "12345" and
// exponent 4, and 0.00123 gives "123" and exponent -2.
ShortestDigits shortest_digits(double v) {
  ShortestDigits r{"", 0, std::signbit(v)};
  if (v == 0) {
    r.digits = "0";
    r.exponent = 1;
    return r;
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  std::string_view s(buf, res.ptr - buf);  // d[.ddd]e±XX
  auto epos = s.find('e');
  for (char c : s.substr(0, epos))
    if (c != '.') r.digits.push_back(c);
  while (r.digits.size() > 1 && r.digits.back() == '0') r.digits.pop_back();
  // atoi accepts the '+' of "e+XX"; adding one moves the point from after the first digit to
  // before it.
  r.exponent = std::atoi(std::string(s.substr(epos + 1)).c_str()) + 1;
  return r;
}

std::string format_float(double v) {
  ShortestDigits d = shortest_digits(v);
  std::string out(d.negative ? "-" : "");
  if (v == 0) {
    out += "0.0";
    return out;
  }
  const int n = static_cast<int>(d.digits.size()), e = d.exponent;
  // Examples: 123 (n 3, e 3) gives "123.0"; 1.5 gives "1.5"; 1e-5 (e -4) gives "0.00001"; 1e-6 (e
  // -5) gives "1e-6"; 1e16 (e 17) gives "1e16".
  if (n <= e && e <= 16) {
    out += d.digits;
    out.append(e - n, '0');
    out += ".0";
  } else if (0 < e && e < n) {
    out += d.digits.substr(0, e);
    out += '.';
    out += d.digits.substr(e);
  } else if (-5 < e && e <= 0) {
    out += "0.";
    out.append(-e, '0');
    out += d.digits;
  } else {
    out += d.digits[0];
    if (n > 1) {
      out += '.';
      out += d.digits.substr(1);
    }
    out += 'e';
    // This writes the scientific exponent again, with no '+' and no padding.
    out += std::to_string(e - 1);
  }
  return out;
}

// Examples: 1e20 gives a 1 followed by 20 zeros, 1e-7 gives "0.0000001", and -0.0 gives "-0".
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
