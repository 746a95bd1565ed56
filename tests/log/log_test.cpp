/*
 * Tests the logger by sending its console output to a temporary stream and pointing XDG_DATA_HOME
 * at a fresh folder, so that log::prepare builds its log file there. The tests check the line
 * layout ([date][time][LEVEL][target] message, in UTC), that debug and trace lines are dropped,
 * and that the same text reaches both file and console. They also check that a previous file over
 * 40000 bytes is replaced and a smaller one appended to, and that a failed write on either output
 * is reported on stderr while the other output still gets the line.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "log/log.hpp"
#include "support/environment.hpp"
#include "support/files.hpp"

namespace fs = std::filesystem;
using namespace bren_vale;
using brenvale_test::read_file;

namespace {

// Console lines go to a temporary stream; the log folder to a fresh data home.
class LogTest : public testing::Test {
 protected:
  // A fresh temporary console per test means console_text sees only this test's lines.
  void SetUp() override {
    console_ = std::tmpfile();
    log::set_console(console_);
  }
  // The console is set back to stdout before the stream is closed, so the logger never holds a
  // closed stream.
  void TearDown() override {
    log::set_console(stdout);
    std::fclose(console_);
  }
  // Reads the whole stream from its start, so it returns every line written since SetUp, not only
  // the newest.
  std::string console_text() {
    std::fflush(console_);
    std::rewind(console_);
    std::string out;
    for (int c; (c = std::fgetc(console_)) != EOF;) out.push_back(static_cast<char>(c));
    return out;
  }
  // Points the data home at a folder that does not exist yet, parents included.
  fs::path use_data_home() {
    // The folder and its parents do not exist yet; the returned path is where prepare is expected
    // to create the log file.
    fs::path data = root_ / "a" / "b" / "share";
    data_home_.set(data.string());
    return data / "com.qorv.brenvale" / "logs" / "brenvale.log";
  }

  brenvale_test::TempFolder folder_{"log"};
  // This reference binds to folder_'s path, which is valid only because members are built in
  // declaration order and folder_ comes first.
  const fs::path& root_ = folder_.path();
  brenvale_test::ScopedEnv data_home_{"XDG_DATA_HOME"};
  std::FILE* console_ = nullptr;
};

TEST_F(LogTest, LinesHaveTheLayoutAndDebugAndTraceAreDropped) {
  log::error("bren_vale", "e");
  log::warn("bren_vale::common_tools::sql_lite", "w");
  log::debug("bren_vale", "dropped");
  log::trace("bren_vale", "dropped");
  log::info("bren_vale", "first\nsecond");
  // regex_match must cover the whole text, so any dropped debug or trace line appearing would fail
  // it. A message with a newline is written as is, with no stamp on its second line.
  const std::string stamp = R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\])";
  std::regex want(stamp + R"(\[ERROR\]\[bren_vale\] e\n)" + stamp +
                  R"(\[WARN\]\[bren_vale::common_tools::sql_lite\] w\n)" + stamp +
                  R"(\[INFO\]\[bren_vale\] first\nsecond\n)");
  std::string got = console_text();
  EXPECT_TRUE(std::regex_match(got, want)) << got;
}

TEST_F(LogTest, TimeIsUtcWhateverTheTimeZone) {
  std::time_t before, after;
  {
    brenvale_test::ScopedEnv tz("TZ", "IST-5:30");  // +05:30, so both hour and minute would differ
    ::tzset();
    // Taking the time before and after the call means the logged second, read back as UTC, must
    // fall between them; a local time would be off by five and a half hours.
    before = std::time(nullptr);
    log::info("bren_vale", "now");
    after = std::time(nullptr);
  }
  ::tzset();
  std::string line = console_text();
  std::tm tm{};
  ASSERT_EQ(std::sscanf(line.c_str(), "[%d-%d-%d][%d:%d:%d]", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                        &tm.tm_min, &tm.tm_sec),
            6)
      << line;
  // sscanf gives the calendar year and a 1-based month, but tm counts years from 1900 and months
  // from 0, so 2024-03 becomes 124 and 2.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  std::time_t logged = timegm(&tm);
  EXPECT_GE(logged, before);
  EXPECT_LE(logged, after);
}

TEST_F(LogTest, PrepareCreatesTheFolderAndEveryLineReachesTheFile) {
  fs::path file = use_data_home();
  ASSERT_TRUE(log::prepare());
  log::info("bren_vale", "system tray received a left click");
  log::debug("bren_vale", "dropped");
  // In the file when the call returns, the same text as on the console.
  std::string text = read_file(file);
  EXPECT_TRUE(text.ends_with("[INFO][bren_vale] system tray received a left click\n")) << text;
  // Equality with the whole console text shows that the new file holds exactly the console's
  // lines, with no extra header and the debug line dropped from both.
  EXPECT_EQ(text, console_text());
}

TEST_F(LogTest, AnOldFileIsDeletedOnlyWhenLargerThanTheLimit) {
  struct Case {
    std::size_t size;
    bool kept;
  };
  // 40000 bytes is kept and appended to, 40001 is deleted, and an empty file is kept. Removing
  // root_/a at the end of each pass lets the next pass start with no folder.
  for (Case c : {Case{40000, true}, Case{40001, false}, Case{0, true}}) {
    SCOPED_TRACE(c.size);
    fs::path file = use_data_home();
    fs::create_directories(file.parent_path());
    std::string old(c.size, 'x');
    std::ofstream(file, std::ios::binary) << old;
    ASSERT_TRUE(log::prepare());
    log::info("bren_vale", "new run");
    std::string text = read_file(file);
    ASSERT_FALSE(text.empty());
    if (c.kept) {
      // A kept file has the new line directly after the old bytes, where "[" opens its stamp.
      EXPECT_TRUE(text.starts_with(old + "["));
    } else {
      EXPECT_EQ(text.find('x'), std::string::npos);  // the old lines are gone
    }
    EXPECT_TRUE(text.ends_with("[INFO][bren_vale] new run\n"));
    fs::remove_all(root_ / "a");
  }
}

TEST_F(LogTest, PrepareFailsWhenTheFolderCannotBeCreated) {
  // A plain file in the folder's place makes creating the path under it fail with ENOTDIR, which
  // is errno 20.
  std::ofstream(root_ / "plain") << "not a folder";
  data_home_.set((root_ / "plain" / "share").string());
  auto r = log::prepare();
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().text.starts_with("failed to create the log folder ")) << r.error().text;
  EXPECT_NE(r.error().text.find("Not a directory (os error 20)"), std::string::npos) << r.error().text;
}

TEST_F(LogTest, AFailedWriteIsReportedAndTheOtherOutputStillGetsTheLine) {
  // The file refuses every flush.
  fs::path file = use_data_home();
  fs::create_directories(file.parent_path());
  // Opening /dev/full succeeds, so prepare passes, but every flush to it fails.
  fs::create_symlink("/dev/full", file);
  ASSERT_TRUE(log::prepare());
  testing::internal::CaptureStderr();
  log::info("bren_vale", "to a full disk");
  std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("log line could not be written"), std::string::npos) << report;
  EXPECT_TRUE(console_text().ends_with("[INFO][bren_vale] to a full disk\n"));

  // The console refuses the line; the file still gets it.
  fs::remove(file);
  // With the link removed, prepare creates a real file for the second half.
  ASSERT_TRUE(log::prepare());
  // A stream opened only for reading refuses every write; logging two lines shows the program goes
  // on after the first failure.
  std::FILE* closed_for_writing = std::fopen("/dev/null", "r");
  log::set_console(closed_for_writing);
  testing::internal::CaptureStderr();
  log::info("bren_vale", "console refused");
  log::info("bren_vale", "and the program goes on");
  report = testing::internal::GetCapturedStderr();
  log::set_console(console_);
  std::fclose(closed_for_writing);
  EXPECT_NE(report.find("log line could not be written"), std::string::npos) << report;
  std::string text = read_file(file);
  EXPECT_NE(text.find("] console refused\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("] and the program goes on\n")) << text;
}

}  // namespace
