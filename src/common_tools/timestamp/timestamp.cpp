#include "common_tools/timestamp/timestamp.hpp"

#include <chrono>
#include <string_view>

#include "common_tools/timestamp/datetime_text.hpp"
#include "log/log.hpp"

namespace bren_vale::common_tools::timestamp {

namespace {

constexpr std::string_view kCmdTarget = "bren_vale::common_tools::cmd";
constexpr std::string_view kTimestampTarget = "bren_vale::common_tools::timestamp";
constexpr char kZoneSuffix[] = " +0800";

// The wall clock of the last eight hours would fall in a year that is not supported.
constexpr char kBeyondLastWallClock[] = "timestamp is after +262143-12-31 23:59:59 at UTC+08:00";

}  // namespace

base::Result<std::string> get_current_timestamp() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now().time_since_epoch());
  return std::to_string(now.count());
}

base::Result<std::string> format_timestamp_to_datetime(std::int64_t timestamp) {
  // The empty message is kept on purpose: callers have always got nothing else for a year out of range.
  if (timestamp < kMinUtc || timestamp > kMaxUtc) return base::fail("");
  if (timestamp > kMaxUtc - kZoneOffset) return base::fail(kBeyondLastWallClock);
  return format_wall_clock(timestamp + kZoneOffset);
}

// The log marks "aaaaaaa" and "aaa;" read like leftovers but are kept on purpose: the log has always shown
// them, and tests look for them.
base::Result<std::string> format_datetime_to_timestamp(const std::string& source) {
  std::string line = "aaaaaaa";
  line += source;
  log::info(kCmdTarget, line);
  auto ts = read_datetime(source + kZoneSuffix);
  if (!ts) return base::fail(std::string(read_error_text(ts.error())));
  std::string text = std::to_string(*ts);
  log::info(kTimestampTarget, "aaa;" + text);
  return text;
}

}  // namespace bren_vale::common_tools::timestamp
