#pragma once
// The date-time commands; every date-time text is wall-clock time of UTC+08:00.
#include <cstdint>
#include <string>

#include "base/error.hpp"

namespace bren_vale::common_tools::timestamp {

inline constexpr std::int64_t kZoneOffset = 8 * 3600;

// Whole seconds of the system clock, rounded down (negative before 1970).
base::Result<std::string> get_current_timestamp();
base::Result<std::string> format_timestamp_to_datetime(std::int64_t timestamp);
base::Result<std::string> format_datetime_to_timestamp(const std::string& source);

}  // namespace bren_vale::common_tools::timestamp
