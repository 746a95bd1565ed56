#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common_tools/timestamp/datetime_text.hpp"
#include "common_tools/timestamp/timestamp.hpp"

using namespace bren_vale::common_tools::timestamp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The input as a whole text, offset included, as the reader sees it.
  if (auto ts = read_datetime(text); ts && (*ts < kMinUtc || *ts > kMaxUtc)) __builtin_trap();
  // The input as the page's text: whatever it accepts must write and read back the same.
  auto ts = read_datetime(std::string(text) + " +0800");
  if (!ts) return 0;
  if (*ts < kMinUtc || *ts > kMaxUtc - kZoneOffset) __builtin_trap();
  auto written = format_timestamp_to_datetime(*ts);
  if (!written) __builtin_trap();
  auto again = read_datetime(*written + " +0800");
  if (!again || *again != *ts) __builtin_trap();
  return 0;
}
