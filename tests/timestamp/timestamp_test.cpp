/*
 * Tests the conversion between Unix timestamps and datetime text, which is always shown at
 * UTC+08:00, in both directions, and checks the civil-day arithmetic beneath it against
 * std::chrono. The DateTime fixture sends the log console to a temporary file for each test, so a
 * test can read back what the conversions logged. Each table row pairs an input with an Outcome:
 * code 0 with the result text, or code 1 with the error text. Further tests check round trips over
 * the whole supported range, that the machine's TZ setting has no effect, and the
 * current-timestamp call.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "common_tools/timestamp/civil_days.hpp"
#include "common_tools/timestamp/datetime_text.hpp"
#include "common_tools/timestamp/timestamp.hpp"
#include "log/log.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools::timestamp;

namespace {

// Keeps the log lines of each test for inspection instead of printing them.
class DateTime : public testing::Test {
 protected:
  // A failed ASSERT here stops the test before its body runs, so no test logs into a null stream.
  void SetUp() override {
    log_ = std::tmpfile();
    ASSERT_NE(log_, nullptr);
    log::set_console(log_);
  }
  // The console goes back to stdout before the file is closed, so the logger never holds a closed
  // stream.
  void TearDown() override {
    log::set_console(stdout);
    std::fclose(log_);
  }
  // Flushes so buffered log output reaches the file, then rewinds and splits it on '\n'. Text
  // after the last newline is not returned.
  std::vector<std::string> log_lines() {
    std::fflush(log_);
    std::rewind(log_);
    std::vector<std::string> lines;
    std::string cur;
    for (int c; (c = std::fgetc(log_)) != EOF;) {
      if (c == '\n') {
        lines.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(static_cast<char>(c));
      }
    }
    return lines;
  }
  std::FILE* log_ = nullptr;
};

struct Outcome {
  int code;
  std::string msg;
  bool operator==(const Outcome&) const = default;
};

// A success becomes {0, value}; a failure becomes {1, error text}, so expected successes and
// expected errors fit in one table.
Outcome outcome(const base::Result<std::string>& r) { return r ? Outcome{0, *r} : Outcome{1, r.error().text}; }

// Lets gtest print both fields when an EXPECT_EQ on two Outcomes fails.
std::ostream& operator<<(std::ostream& os, const Outcome& o) { return os << o.code << " \"" << o.msg << "\""; }

// The error for the last eight hours of the UTC range: 8210298384000 through 8210298412799 is
// 28800 seconds. Those instants are still valid UTC, but at +08:00 they would fall past the last
// supported year.
constexpr char kLastHours[] = "timestamp is after +262143-12-31 23:59:59 at UTC+08:00";

TEST_F(DateTime, TimestampToText) {
  struct Row {
    std::int64_t ts;
    Outcome want;
  } rows[] = {
      {0, {0, "1970-01-01 08:00:00"}},
      {-1, {0, "1970-01-01 07:59:59"}},
      {1700000000, {0, "2023-11-15 06:13:20"}},
      {1709179200, {0, "2024-02-29 12:00:00"}},
      {253402271999, {0, "9999-12-31 23:59:59"}},
      {253402272000, {0, "+10000-01-01 00:00:00"}},
      {-62135596800, {0, "0001-01-01 08:00:00"}},
      {-62167248000, {0, "0000-01-01 00:00:00"}},
      {-62167248001, {0, "-0001-12-31 23:59:59"}},
      {-8334632851200, {0, "-262144-01-01 08:00:00"}},
      {8210298383999, {0, "+262143-12-31 23:59:59"}},
      {-8334632851201, {1, ""}},
      {8210298412800, {1, ""}},
      {INT64_MIN, {1, ""}},
      {INT64_MAX, {1, ""}},
      {8210298384000, {1, kLastHours}},
      {8210298412799, {1, kLastHours}},
  };
  // Streaming the timestamp names the row that failed.
  for (const Row& r : rows) EXPECT_EQ(outcome(format_timestamp_to_datetime(r.ts)), r.want) << r.ts;
  // Formatting a timestamp writes no log lines, on success or on error.
  EXPECT_TRUE(log_lines().empty());
}

TEST_F(DateTime, TextToTimestamp) {
  struct Row {
    const char* text;
    Outcome want;
  } rows[] = {
      {"1970-01-01 08:00:00", {0, "0"}},
      {"2023-11-15 06:13:20", {0, "1700000000"}},
      {" \t\n2023-11-15 06:13:20\r\n ", {0, "1700000000"}},
      // Unicode White_Space: NBSP, ideographic space, line separator.
      {"\u00a02023-\u3000" "11-15\u2028 06:13:20\u00a0", {0, "1700000000"}},
      {"2023-1-5 6:3:2", {0, "1672869782"}},
      {"2023-11-1506:13:20", {0, "1700000000"}},
      {"2024-02-29 12:00:00", {0, "1709179200"}},
      {"2000-02-29 00:00:00", {0, "951753600"}},
      {"2023-12-31 23:59:60", {0, "1704038399"}},
      {"+12023-01-01 00:00:00", {0, "317242022400"}},
      {"-0001-01-01 00:00:00", {0, "-62198784000"}},
      {"0000-01-01 08:00:00", {0, "-62167219200"}},
      {"-262144-01-01 08:00:00", {0, "-8334632851200"}},
      {"+262143-12-31 23:59:59", {0, "8210298383999"}},
      {"", {1, "premature end of input"}},
      {" \t ", {1, "premature end of input"}},
      {"2023-11-15", {1, "input contains invalid characters"}},
      {"2023/11/15 06:13:20", {1, "input contains invalid characters"}},
      {"2023-11-15 06:13", {1, "input contains invalid characters"}},
      {"2023-11-15 06:13:20.5", {1, "input contains invalid characters"}},
      {"2023-11-15 06:13:20Z", {1, "input contains invalid characters"}},
      {"2023 -11-15 06:13:20", {1, "input contains invalid characters"}},
      {"12023-01-01 00:00:00", {1, "input contains invalid characters"}},
      {"262143-12-31 23:59:59", {1, "input contains invalid characters"}},
      {"-x-01-01 00:00:00", {1, "input contains invalid characters"}},
      {"2023-11-15 06:13:20 +08:00", {1, "trailing input"}},
      {"2023-11-15 06:13:20 \u22120800", {1, "trailing input"}},
      {"2023-02-30 00:00:00 +08:00", {1, "trailing input"}},
      {"2023-11-15 06:13:20 +0860", {1, "input is out of range"}},
      {"2023-02-29 00:00:00", {1, "input is out of range"}},
      {"1900-02-29 00:00:00", {1, "input is out of range"}},
      {"2023-00-10 00:00:00", {1, "input is out of range"}},
      {"2023-13-10 00:00:00", {1, "input is out of range"}},
      {"2023-04-31 00:00:00", {1, "input is out of range"}},
      {"2023-04-00 00:00:00", {1, "input is out of range"}},
      {"2023-11-15 24:00:00", {1, "input is out of range"}},
      {"2023-11-15 06:60:00", {1, "input is out of range"}},
      {"2023-11-15 06:00:61", {1, "input is out of range"}},
      {"-262144-01-01 07:59:59", {1, "input is out of range"}},
      {"-262145-12-31 23:59:59", {1, "input is out of range"}},
      {"+262144-01-01 00:00:00", {1, "input is out of range"}},
      // A year beyond 32 bits is refused where it is read, before the missing time.
      {"+2147483648-01-01", {1, "input is out of range"}},
      {"-99999999999999999999-01-01", {1, "input is out of range"}},
      {"+2147483647-01-01", {1, "input contains invalid characters"}},
  };
  // These rows show the parser's rules. Leading and trailing Unicode whitespace is trimmed. Fields
  // may have one digit. A year with more than four digits needs a sign. Second 60 reads as 59:
  // 23:59:60 gives 1704038399. A zone suffix is refused as trailing input, and that error comes
  // before the check of the day.
  for (const Row& r : rows) EXPECT_EQ(outcome(format_datetime_to_timestamp(r.text)), r.want) << r.text;
}

// Each parse logs its input under the cmd tag with the fixed prefix shown. A successful parse also
// logs its result under the timestamp tag, so two parses give three lines.
TEST_F(DateTime, LogLinesOfTheTextReader) {
  ASSERT_TRUE(format_datetime_to_timestamp("2023-11-15 06:13:20"));
  ASSERT_FALSE(format_datetime_to_timestamp("bad"));
  auto lines = log_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].ends_with("[INFO][bren_vale::common_tools::cmd] aaaaaaa2023-11-15 06:13:20")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with("[INFO][bren_vale::common_tools::timestamp] aaa;1700000000")) << lines[1];
  EXPECT_TRUE(lines[2].ends_with("[INFO][bren_vale::common_tools::cmd] aaaaaaabad")) << lines[2];
}

// The upper bound leaves out the last kZoneOffset seconds, which cannot be formatted. Appending "
// +0800" lets read_datetime undo the +08:00 shift exactly. The fixed seed makes every run draw the
// same timestamps.
TEST_F(DateTime, RoundTripAcrossTheWholeRange) {
  std::mt19937_64 rng(20231115);
  std::uniform_int_distribution<std::int64_t> any(kMinUtc, kMaxUtc - kZoneOffset);
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t ts = any(rng);
    auto text = format_timestamp_to_datetime(ts);
    ASSERT_TRUE(text) << ts;
    auto back = read_datetime(*text + " +0800");
    ASSERT_TRUE(back) << *text;
    ASSERT_EQ(*back, ts) << *text;
  }
}

// Converts each day count both ways and compares the result with year_month_day.
TEST(CivilDays, AgreesWithChronoWhereChronoReaches) {
  using namespace std::chrono;
  auto check = [](std::int64_t days) {
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    const CivilDate c = civil_from_days(days);
    ASSERT_EQ(c.year, static_cast<int>(ymd.year())) << days;
    ASSERT_EQ(c.month, static_cast<int>(static_cast<unsigned>(ymd.month()))) << days;
    ASSERT_EQ(c.day, static_cast<int>(static_cast<unsigned>(ymd.day()))) << days;
    ASSERT_EQ(days_from_civil(c.year, c.month, c.day), days);
  };
  // Every day of four 400-year cycles around year 0 and the epoch, then samples up to ±32767.
  for (std::int64_t d = -719468 - 2 * 146097; d < -719468 + 2 * 146097; ++d) check(d);
  // 146097 is the number of days in a 400-year Gregorian cycle, so this loop covers every day of
  // two full cycles on each side of the epoch.
  for (std::int64_t d = -146097; d < 146097; ++d) check(d);
  // std::chrono::year only reaches ±32767, so random days are drawn only within that span.
  const std::int64_t lo = sys_days{year{-32767} / 1 / 1}.time_since_epoch().count();
  const std::int64_t hi = sys_days{year{32767} / 12 / 31}.time_since_epoch().count();
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<std::int64_t> any(lo, hi);
  for (int i = 0; i < 100000; ++i) check(any(rng));
}

TEST(CivilDays, EdgesOfTheSupportedYears) {
  // kMinUtc is midnight UTC on 1 January of kMinYear, and kMaxUtc is the last second of 31
  // December of kMaxYear.
  EXPECT_EQ(days_from_civil(kMinYear, 1, 1) * 86400, kMinUtc);
  EXPECT_EQ(days_from_civil(kMaxYear, 12, 31) * 86400 + 86399, kMaxUtc);
  const CivilDate last = civil_from_days(kMaxUtc / 86400);
  EXPECT_EQ(last.year, kMaxYear);
  EXPECT_EQ(last.month, 12);
  EXPECT_EQ(last.day, 31);
  // The Gregorian leap rule is applied to year 0 and to negative years as well: -4, 0 and -400 are
  // leap years, -100 is not.
  EXPECT_TRUE(is_leap_year(-4));
  EXPECT_TRUE(is_leap_year(0));
  EXPECT_FALSE(is_leap_year(-100));
  EXPECT_TRUE(is_leap_year(-400));
}

TEST_F(DateTime, MachineTimeZoneChangesNothing) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  // The zones include a non-standard offset. The results stay the same for each, so the
  // conversions never consult the machine's local time.
  for (const char* zone : {"America/New_York", "Asia/Kolkata", "UTC0", "XYZ-13:45"}) {
    setenv("TZ", zone, 1);
    tzset();
    EXPECT_EQ(outcome(format_timestamp_to_datetime(1700000000)), (Outcome{0, "2023-11-15 06:13:20"})) << zone;
    EXPECT_EQ(outcome(format_datetime_to_timestamp("2023-11-15 06:13:20")), (Outcome{0, "1700000000"})) << zone;
  }
  // Restores TZ as it was, unsetting it when it was absent, and then calls tzset so later tests
  // see it.
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(CurrentTimestamp, WholeSecondsOfTheSystemClock) {
  // Both bounds are floored to whole seconds, so a correct value lies between them even if the
  // second changes during the call.
  const auto before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  auto got = get_current_timestamp();
  const auto after = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  ASSERT_TRUE(got);
  ASSERT_EQ(got->find_first_not_of("0123456789"), std::string::npos) << *got;
  const long long v = std::stoll(*got);
  EXPECT_GE(v, before.count());
  EXPECT_LE(v, after.count());
}

}  // namespace
