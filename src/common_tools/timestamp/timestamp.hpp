#pragma once
// The date-time commands; every date-time text is wall-clock time of UTC+08:00.
#include <cstdint>
#include <string>

#include "common_tools/cmd/command_error.hpp"

namespace bren_vale::timestamp {

inline constexpr std::int64_t kZoneOffset = 8 * 3600;

// Whole seconds of the system clock, rounded down (negative before 1970).
cmd::CommandResult<std::string> get_current_timestamp();
cmd::CommandResult<std::string> format_timestamp_to_datetime(std::int64_t timestamp);
cmd::CommandResult<std::string> format_datetime_to_timestamp(const std::string& source);

}  // namespace bren_vale::timestamp
