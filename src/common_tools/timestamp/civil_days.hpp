#pragma once
// Proleptic Gregorian dates <-> day numbers (day 0 = 1970-01-01) in 64-bit
// arithmetic, for years far beyond what std::chrono can hold.
#include <cstdint>

namespace bren_vale::common_tools::timestamp {

struct CivilDate {
  std::int64_t year;  // astronomical: year 0 precedes year 1
  int month;          // 1-12
  int day;            // 1-31
};

std::int64_t days_from_civil(std::int64_t year, int month, int day);
CivilDate civil_from_days(std::int64_t days);

bool is_leap_year(std::int64_t year);
int days_in_month(std::int64_t year, int month);

// Floor division and its non-negative remainder.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }

}  // namespace bren_vale::common_tools::timestamp
