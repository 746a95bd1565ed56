// Start-up as brenvale-invoke performs it: the same home, database, log file
// and failure report as the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.hpp"
#include "common_tools/cmd/dispatcher.hpp"
#include "support/files.hpp"
#include "support/invoke.hpp"

namespace fs = std::filesystem;
using namespace bren_vale;
using namespace bren_vale::common_tools;
using brenvale_test::Invocation;
using brenvale_test::Outcome;
using brenvale_test::read_file;

namespace {

// Each test gets its own temporary root with an empty "home" folder in it.
class StartupTest : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_ / "home"); }

  // Runs brenvale-invoke --batch with the given home and data home.
  static Outcome invoke(const fs::path& home, const std::string& calls, const fs::path& data = {}) {
    return brenvale_test::run_invoke({.input = calls, .home = home, .data_home = data});
  }

  brenvale_test::TempFolder folder_{"startup"};
  const fs::path& root_ = folder_.path();
};

// Nine pairs, each index paired with itself, sent as the get_menu_config request in every start-up
// test.
const std::string kDefaults = R"([[0,0],[1,1],[2,2],[3,3],[4,4],[5,5],[6,6],[7,7],[8,8]])";

TEST_F(StartupTest, AFreshHomeGetsTheDatabaseAndTheLogFileHoldsTheMoveLines) {
  fs::path home = root_ / "home";
  Outcome r = invoke(home, "{\"cmd\":\"get_menu_config\",\"args\":{\"getMenuConfigReqs\":" + kDefaults +
                           "}}\n{\"cmd\":\"set_menu_index\",\"args\":{\"sourceIndex\":2,\"dstMenuIndex\":7}}\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(fs::exists(home / ".brenvale.db"));
  std::string log = read_file(home / ".local/share/com.qorv.brenvale/logs/brenvale.log");
  // Standard output carries only outcomes; the log lines go to standard error and the file.
  EXPECT_EQ(r.err, log);
  std::regex line(R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\])"
                  R"(\[INFO\]\[bren_vale::common_tools::sql_lite\] [^\n]*\n)");
  // The two calls must leave exactly twelve lines in the dated INFO format, so any added or
  // dropped log line changes the count.
  EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator()), 12) << log;
  // The move's own log line is matched with its text spelled as the program writes it.
  EXPECT_TRUE(std::regex_search(log, std::regex(R"(\] souce_index:2,dst_menu_index:7\n)"))) << log;

  // A second start keeps the rows and appends to the log.
  Outcome again = invoke(home, "{\"cmd\":\"get_menu_config\",\"args\":{\"getMenuConfigReqs\":" + kDefaults + "}}\n");
  ASSERT_EQ(again.exit_code, 0) << again.err;
  // The quotes are escaped because the reply arrives as a JSON string inside the output line. The
  // row with id 3 shows the earlier move of source 2 to menu 7, which survived the restart.
  EXPECT_NE(again.out.find(R"({\"id\":3,\"menu_index\":7,\"source_index\":2})"), std::string::npos) << again.out;
  EXPECT_EQ(read_file(home / ".local/share/com.qorv.brenvale/logs/brenvale.log"), log);
}

TEST_F(StartupTest, StartUpFailuresAreReportedWithExitCodeOne) {
  std::ofstream(root_ / "file") << "not a folder";
  fs::create_directories(root_ / "bad-db");
  // 4096 bytes of 'z' give SQLite an existing file with no database header, which yields code 26,
  // while the path under a regular file yields code 14.
  std::ofstream(root_ / "bad-db" / ".brenvale.db") << std::string(4096, 'z');
  std::string unopenable = (root_ / "file" / ".brenvale.db").string();
  struct Case {
    fs::path home;
    std::string report;
  };
  // The first report carries the path that open_menu_database appends on CANTOPEN. Both reports
  // put result_code_text's line under "Caused by:".
  const Case cases[] = {
      {root_ / "file",
       "Error: unable to open database file: " + unopenable +
           "\n\nCaused by:\n    Error code 14: unable to open database file\n"},
      {root_ / "bad-db", "Error: file is not a database\n\nCaused by:\n    Error code 26: file is not a database\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home.string());
    Outcome r = invoke(c.home, "{\"cmd\":\"get_about_version\"}\n", root_ / "data");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, c.report);
    EXPECT_EQ(r.out, "");
  }
  // The data home is passed in every case, so its absence shows the log folder is only made after
  // the database opens.
  EXPECT_FALSE(fs::exists(root_ / "data")) << "no log before the database is open";
}

// The data home is placed under a regular file, so making the log folder fails while the database
// itself opens.
TEST_F(StartupTest, ALogThatCannotBePreparedEndsTheRunLikeAStartUpFailure) {
  std::ofstream(root_ / "file") << "not a folder";
  Outcome r = invoke(root_ / "home", "{\"cmd\":\"get_about_version\"}\n", root_ / "file" / "share");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.err.starts_with("Error: failed to create the log folder ")) << r.err;
  EXPECT_EQ(r.out, "");
}

// Eight processes share one home and run at the same time. Each sends one get followed by twelve
// moves, so both the table creation and the moves race.
TEST_F(StartupTest, ProcessesStartingAndMovingAtOnceKeepTheOrderWhole) {
  constexpr int kProcesses = 8, kMoves = 12;
  fs::path home = root_ / "home";
  std::vector<brenvale_test::RunningInvoke> running;
  for (int i = 0; i < kProcesses; ++i) {
    std::string calls = "{\"cmd\":\"get_menu_config\",\"args\":{\"getMenuConfigReqs\":" + kDefaults + "}}\n";
    // Both indices are taken mod 9, so they stay within 0 to 8. For example, process 1 at move 2
    // sends source (1+2)%9 = 3 and destination (3+10)%9 = 4.
    for (int k = 0; k < kMoves; ++k)
      calls += "{\"cmd\":\"set_menu_index\",\"args\":{\"sourceIndex\":" + std::to_string((i + k) % 9) +
               ",\"dstMenuIndex\":" + std::to_string((i * 3 + k * 5) % 9) + "}}\n";
    running.emplace_back(Invocation{.input = calls, .home = home});
  }
  std::vector<Outcome> outcomes;
  // The outcomes are collected in start order, so outcomes[i] belongs to process i.
  for (auto& r : running) outcomes.push_back(r.finish());
  for (int i = 0; i < kProcesses; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(outcomes[i].exit_code, 0) << "process " << n;
    std::istringstream out(outcomes[i].out);
    int replies = 0;
    for (std::string line; std::getline(out, line); ++replies)
      EXPECT_NE(line.find(R"(\"response_code\":0)"), std::string::npos) << "process " << n << ": " << line;
    // Each input line gets one output line: 1 get plus 12 moves makes 13.
    EXPECT_EQ(replies, 1 + kMoves) << "process " << n;
  }
  // Every move was applied whole: the nine positions are still 0 to 8, once each.
  Outcome r = invoke(home, "{\"cmd\":\"get_menu_config\",\"args\":{\"getMenuConfigReqs\":" + kDefaults + "}}\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // In the raw regex, the doubled backslash matches the backslash before each quote in the nested
  // reply. A sign is allowed so that a negative position would still be caught.
  std::regex position(R"(\\"menu_index\\":(-?\d+))");
  std::vector<int> positions;
  for (auto m = std::sregex_iterator(r.out.begin(), r.out.end(), position); m != std::sregex_iterator(); ++m)
    positions.push_back(std::stoi((*m)[1]));
  // The positions are compared in the order the reply lists them.
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << r.out;
}

// --help is answered before any start-up work, so the home path is never created, as the last
// check confirms.
TEST_F(StartupTest, HelpListsEveryCommandWithItsKeysAndNeedsNoHome) {
  Outcome r = brenvale_test::run_invoke({.args = {"--help"}, .home = root_ / "missing"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  const std::string& help = r.out;
  EXPECT_TRUE(help.starts_with("usage: brenvale-invoke ")) << help;
  // The expected lines come from the dispatcher's own table, so each command and its keys must
  // appear, in table order, on a line of its own.
  for (const cmd::CommandEntry& entry : cmd::command_table()) {
    std::string line = "\n  " + std::string(entry.name);
    for (std::string_view key : entry.keys) line += " " + std::string(key);
    EXPECT_NE(help.find(line + "\n"), std::string::npos) << line;
  }
  EXPECT_NE(help.find("\n  set_menu_index sourceIndex dstMenuIndex\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(root_ / "missing"));
}

TEST(StartupReport, WithoutACauseItIsOneLine) {
  // The report takes a message and an optional cause. With no cause it is a single "Error:" line,
  // and with one a "Caused by:" block follows after a blank line.
  EXPECT_EQ(app::startup_error_report({"failed to get home directory", {}}), "Error: failed to get home directory\n");
  EXPECT_EQ(app::startup_error_report({"m", {"Error code 5: database is locked"}}),
            "Error: m\n\nCaused by:\n    Error code 5: database is locked\n");
}

}  // namespace
