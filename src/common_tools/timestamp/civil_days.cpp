/*
 * Converts between proleptic Gregorian dates and day counts relative to 1970-01-01, and supplies
 * leap-year and month-length checks. days_from_civil(1970, 1, 1) gives 0, because 719468 is the
 * number of days from 0000-03-01 to that date. floor_div and floor_mod keep negative years and day
 * counts in the right 400-year era.
 */
#include "common_tools/timestamp/civil_days.hpp"

namespace bren_vale::common_tools::timestamp {

// Counting from 0000-03-01 puts the leap day at the end of each year; an era
// is one 400-year cycle of 146097 days.
std::int64_t days_from_civil(std::int64_t year, int month, int day) {
  // January and February count as the end of the previous year.
  const std::int64_t y = month <= 2 ? year - 1 : year;
  const std::int64_t era = floor_div(y, 400);
  const std::int64_t yoe = y - era * 400;                                   // 0-399
  const std::int64_t mp = month > 2 ? month - 3 : month + 9;                // 0-11, March first
  // (153 × mp + 2) / 5 is the number of days before month mp in the March-based year; for January,
  // mp 10 gives 306.
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;                    // 0-365
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // 0-146096
  return era * 146097 + doe - 719468;
}

CivilDate civil_from_days(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // Removes the leap days before dividing. Example: doe 1460, the leap day ending year 3, gives
  // (1460 − 1) / 365 = 3, not 4.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the calendar year after the March-based one.
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

bool is_leap_year(std::int64_t year) {
  // floor_mod keeps negative years right: year -4 is a leap year and year -100 is not.
  return floor_mod(year, 4) == 0 && (floor_mod(year, 100) != 0 || floor_mod(year, 400) == 0);
}

int days_in_month(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Months outside 1 to 12 get 0 days instead of indexing past the table.
  if (month < 1 || month > 12) return 0;
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

}  // namespace bren_vale::common_tools::timestamp
