#pragma once
// Text forms of 64-bit floating values built from their shortest round-trip digits.
#include <string>

namespace bren_vale::json {

// The shortest significant digits d1..dn and the exponent e with value = 0.d1..dn × 10^e.
struct ShortestDigits {
  std::string digits;
  int exponent;
  bool negative;
};
ShortestDigits shortest_digits(double v);

// The document form: 0.0, 1500.0, 12.5, 0.00001, 1e-6, 1.8446744073709552e19, -0.0.
// Finite values only.
std::string format_float(double v);
// The same form appended to out, without a text of its own.
void append_float(std::string& out, double v);

// Plain decimal without exponent and with a fraction only when needed (1, 2.5).
std::string plain_float(double v);

}  // namespace bren_vale::json
