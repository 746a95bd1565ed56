#pragma once
// Date-time texts of the wall clock, "%Y-%m-%d %H:%M:%S", and the reader of
// "%Y-%m-%d %H:%M:%S %z".
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace bren_vale::common_tools::timestamp {

// Supported years, and the Unix timestamps of their first and last UTC second.
inline constexpr std::int64_t kMinYear = -262144;
inline constexpr std::int64_t kMaxYear = 262143;
inline constexpr std::int64_t kMinUtc = -8334632851200;  // -262144-01-01 00:00:00
inline constexpr std::int64_t kMaxUtc = 8210298412799;   // +262143-12-31 23:59:59

// The text of a wall-clock second count (seconds since 1970-01-01 00:00:00 of
// that clock); the date must lie within the supported years.
std::string format_wall_clock(std::int64_t wall_seconds);

// The year as written: four digits in 0-9999, "+" and all digits above,
// "-" and at least four digits below.
std::string format_year(std::int64_t year);

// Why a date-time text was refused; the first failing item decides.
enum class ReadError { PrematureEnd, InvalidCharacters, OutOfRange, TrailingInput };
std::string_view read_error_text(ReadError e);

// The Unix timestamp that a full text (offset included) names.
std::expected<std::int64_t, ReadError> read_datetime(std::string_view text);

}  // namespace bren_vale::common_tools::timestamp
