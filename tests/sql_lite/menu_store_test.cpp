/*
 * Runs the menu store commands against a real database file. get_menu_config only reads when the
 * request has as many entries as there are stored rows; otherwise it rewrites the table, and the
 * trigger cases show it deleting and inserting rows. set_menu_index moves one source to a new
 * position and renumbers the rows in between. Each test compares results with rows read through
 * load_menu_configs, and some use OtherConnection to plant foreign values, locks or failing
 * triggers.
 */
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common_tools/sql_lite/menu_store.hpp"
#include "log/log.hpp"
#include "sql_lite/fixture.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools::sql_lite;
using sql_lite::connection::SqlLiteState;
using brenvale_test::OtherConnection;

namespace {

std::vector<GetMenuConfigReq> defaults(int n = 9) {
  std::vector<GetMenuConfigReq> out;
  for (int i = 0; i < n; ++i) out.push_back({i, i});
  return out;
}

class MenuStoreTest : public brenvale_test::DatabaseFolder {
 protected:
  // A test that calls open_state again replaces state_, and with it the connection the commands
  // use.
  void SetUp() override { open_state(db_path().string()); }
  // Makes the database at `path`, with its table, the state the commands use.
  void open_state(const std::string& path) {
    auto db = sql_lite::connection::open_menu_database(path);
    ASSERT_TRUE(db) << db.error().message;
    ASSERT_TRUE(sql_lite::connection::create_menu_table(*db));
    state_ = std::make_unique<SqlLiteState>(std::move(*db));
  }
  // The stored rows in select order, read the way the commands read them.
  std::vector<MenuConfig> stored() {
    auto guard = state_->lock();
    auto rows = load_menu_configs(guard->connection());
    EXPECT_TRUE(rows) << rows.error().text;
    return rows ? *rows : std::vector<MenuConfig>{};
  }
  // menu_index of the rows, in select order.
  std::vector<int> positions() {
    std::vector<int> out;
    for (const auto& r : stored()) out.push_back(r.menu_index);
    return out;
  }

  std::unique_ptr<SqlLiteState> state_;
};

TEST_F(MenuStoreTest, MovesRenumberPositions) {
  struct Case {
    int source, dst;
    std::vector<int> want;  // menu_index of source_index 0..8 afterwards
  };
  // Moving source 2 to 7 gives it 7 and shifts positions 3..7 back by one, so sources 3..7 end at
  // 2..6; moving 7 to 2 shifts 2..6 forward instead. A destination outside 0..8 is stored as
  // given: 20 shifts sources 3..8 back, and -1 shifts 0..4 forward.
  const Case cases[] = {
      {2, 7, {0, 1, 7, 2, 3, 4, 5, 6, 8}},
      {7, 2, {0, 1, 3, 4, 5, 6, 7, 2, 8}},
      {0, 8, {8, 0, 1, 2, 3, 4, 5, 6, 7}},
      {8, 0, {1, 2, 3, 4, 5, 6, 7, 8, 0}},
      {4, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {2, 20, {0, 1, 20, 2, 3, 4, 5, 6, 7}},
      {5, -1, {1, 2, 3, 4, 5, -1, 6, 7, 8}},
      {42, 3, {3, 0, 1, 2, 4, 5, 6, 7, 8}},  // no such entry: the row at 0 moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.dst));
    // A request as long as the stored rows only reads, so the empty request first makes the next
    // one rebuild positions 0..8, whatever the last case left.
    ASSERT_TRUE(get_menu_config(*state_, {}));
    ASSERT_TRUE(get_menu_config(*state_, defaults()));
    auto r = set_menu_index(*state_, c.source, c.dst);
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(positions(), c.want);
  }
}

TEST_F(MenuStoreTest, RowsSharingAPositionOrASourceAllMove) {
  // (menu_index, source_index): source 1 is stored twice, the last match (at 2) names the position.
  ASSERT_TRUE(get_menu_config(*state_, {{0, 0}, {1, 1}, {2, 1}}));
  ASSERT_TRUE(set_menu_index(*state_, 1, 0));
  // Renumbered 0->1, 1->2, 2->0; the update keyed on source 1 leaves both rows with the last value written.
  EXPECT_EQ(positions(), (std::vector<int>{1, 0, 0}));
  auto reply = get_menu_config(*state_, defaults(3));
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, (std::vector<MenuConfig>{{2, 0, 1}, {3, 0, 1}, {1, 1, 0}}));
}

TEST_F(MenuStoreTest, AMoveInATableOfNineWritesTwelveLines) {
  ASSERT_TRUE(get_menu_config(*state_, defaults()));
  std::FILE* console = std::tmpfile();
  log::set_console(console);
  // The move writes two lines describing it, then one "aa" line for each of the nine rows, then
  // the rows as JSON: twelve lines.
  ASSERT_TRUE(set_menu_index(*state_, 2, 7));
  // Nine requested and nine stored, so this call only reads and logs nothing.
  ASSERT_TRUE(get_menu_config(*state_, defaults()));  // writes none
  log::set_console(stdout);
  std::rewind(console);
  std::vector<std::string> messages;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, console)) {
    std::string line(buf);
    const std::string prefix = "[INFO][bren_vale::common_tools::sql_lite] ";
    auto at = line.find(prefix);
    // Each line must carry the module prefix right after the 22-character stamp, so output from
    // any other logger fails the test.
    ASSERT_EQ(at, 22u) << line;
    messages.push_back(line.substr(at + prefix.size(), line.size() - at - prefix.size() - 1));
  }
  std::fclose(console);
  std::vector<std::string> want = {"souce_index:2,dst_menu_index:7",
                                   "start:2,end:7,move_forward:false,source_menu_index:2,dst_menu_index:7"};
  for (int i = 0; i < 9; ++i) want.push_back("aa");
  want.push_back(
      "menu_configs:[{\"id\":1,\"menu_index\":0,\"source_index\":0},{\"id\":2,\"menu_index\":1,\"source_index\":1},"
      "{\"id\":3,\"menu_index\":7,\"source_index\":2},{\"id\":4,\"menu_index\":2,\"source_index\":3},"
      "{\"id\":5,\"menu_index\":3,\"source_index\":4},{\"id\":6,\"menu_index\":4,\"source_index\":5},"
      "{\"id\":7,\"menu_index\":5,\"source_index\":6},{\"id\":8,\"menu_index\":6,\"source_index\":7},"
      "{\"id\":9,\"menu_index\":8,\"source_index\":8}]");
  EXPECT_EQ(messages, want);
}

TEST_F(MenuStoreTest, ForeignValuesStoredByAnotherProgramAreRefused) {
  struct Case {
    const char* insert;
    const char* text;
  };
  const Case cases[] = {
      {"(menu_index, source_index) VALUES (1.5, 1)", "Invalid column type Real at index: 1, name: menu_index"},
      {"(menu_index, source_index) VALUES (1, 'one')", "Invalid column type Text at index: 2, name: source_index"},
      {"(menu_index, source_index) VALUES (x'01', 1)", "Invalid column type Blob at index: 1, name: menu_index"},
      {"(menu_index, source_index) VALUES (4294967296, 1)", "Integer 4294967296 out of range at index 1"},
      {"(menu_index, source_index) VALUES (1, -2147483649)", "Integer -2147483649 out of range at index 2"},
      {"(id, menu_index, source_index) VALUES (5000000000, 1, 1)", "Integer 5000000000 out of range at index 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insert);
    ASSERT_TRUE(get_menu_config(*state_, defaults(2)));
    // SQLite keeps these as real, text or blob values, or as integers too large for the row
    // reader. Both commands must refuse them with the reader's text, which names the column by
    // index (0 id, 1 menu_index, 2 source_index).
    OtherConnection(db_path()).exec(std::string("INSERT INTO menu_config ") + c.insert);
    auto got = get_menu_config(*state_, defaults(3));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().text, c.text);
    // The move reads the rows before writing, so it fails with the same text.
    auto moved = set_menu_index(*state_, 0, 1);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().text, c.text);
    // An empty table lets the next case rebuild from defaults(2).
    OtherConnection(db_path()).exec("DELETE FROM menu_config");
  }
}

TEST_F(MenuStoreTest, TheRowReaderNamesANullColumn) {
  OtherConnection other(db_path());
  auto guard = state_->lock();
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(guard->connection(), "SELECT 1 AS id, NULL AS menu_index, 3 AS source_index", -1, &s,
                               nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  // Reads the current row of any statement whose columns are id, menu_index and source_index in
  // that order, so a hand-written SELECT can feed it a NULL.
  auto row = read_menu_config_row(s);
  sqlite3_finalize(s);
  ASSERT_FALSE(row);
  EXPECT_EQ(row.error().text, "Invalid column type Null at index: 1, name: menu_index");
}

TEST_F(MenuStoreTest, ADatabaseLockedBeyondTheTimeoutGivesSqlitesMessageAndLosesNothing) {
  ASSERT_TRUE(get_menu_config(*state_, defaults()));
  auto before = stored();
  OtherConnection other(db_path());
  other.exec("BEGIN IMMEDIATE");  // reads go on, writes wait
  // The write waits out the busy timeout and then returns SQLite's own text.
  auto moved = set_menu_index(*state_, 2, 7);
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error().text, "database is locked");
  // Ten entries against nine rows forces a rewrite, which hits the same lock.
  auto rebuilt = get_menu_config(*state_, defaults(10));
  ASSERT_FALSE(rebuilt);
  EXPECT_EQ(rebuilt.error().text, "database is locked");
  other.exec("ROLLBACK");
  // Neither failed command changed a row.
  EXPECT_EQ(stored(), before);
}

TEST_F(MenuStoreTest, AReadOnlyDatabaseGivesSqlitesMessage) {
  ASSERT_TRUE(get_menu_config(*state_, defaults()));
  auto before = stored();
  // open_menu_database accepts a file: URI here, so mode=ro reopens the same file read-only.
  ASSERT_NO_FATAL_FAILURE(open_state("file:" + db_path().string() + "?mode=ro"));
  auto same = get_menu_config(*state_, defaults());  // reading needs no write
  ASSERT_TRUE(same);
  auto moved = set_menu_index(*state_, 2, 7);
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error().text, "attempt to write a readonly database");
  // Three entries against nine rows forces a rewrite, which the read-only connection refuses.
  auto rebuilt = get_menu_config(*state_, defaults(3));
  ASSERT_FALSE(rebuilt);
  EXPECT_EQ(rebuilt.error().text, "attempt to write a readonly database");
  EXPECT_EQ(stored(), before);
}

TEST_F(MenuStoreTest, AStatementFailingMidwayLeavesTheTableAsItWas) {
  struct Case {
    const char* trigger;  // aborts one statement of the command
    std::vector<GetMenuConfigReq> reqs;
    bool move;  // set_menu_index(2, 7) instead of get_menu_config(reqs)
  };
  const Case cases[] = {
      {"BEFORE UPDATE ON menu_config WHEN OLD.source_index = 5", {}, true},
      {"BEFORE INSERT ON menu_config WHEN NEW.source_index = 5", defaults(10), false},
      {"BEFORE DELETE ON menu_config WHEN OLD.source_index = 5", defaults(3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    ASSERT_TRUE(get_menu_config(*state_, {}));
    ASSERT_TRUE(get_menu_config(*state_, defaults()));
    OtherConnection other(db_path());
    // Each trigger aborts one statement in the middle of a command: the update of source 5 during
    // the move, the insert of source 5 when growing to ten, or the delete of source 5 when
    // shrinking to three.
    other.exec(std::string("CREATE TRIGGER fault ") + c.trigger + " BEGIN SELECT RAISE(ABORT, 'injected'); END");
    auto before = stored();
    // A command that succeeds by mistake shows as "succeeded" in the failure message.
    auto error_text = [](const auto& result) { return result ? std::string("succeeded") : result.error().text; };
    EXPECT_EQ(c.move ? error_text(set_menu_index(*state_, 2, 7)) : error_text(get_menu_config(*state_, c.reqs)),
              "injected");
    // The rows before the aborted statement are also back as they were, so each command is
    // all-or-nothing.
    EXPECT_EQ(stored(), before);
    other.exec("DROP TRIGGER fault");
  }
  // The connection is left outside any transaction: the next move commits.
  ASSERT_TRUE(set_menu_index(*state_, 2, 7));
  EXPECT_EQ(positions(), (std::vector<int>{0, 1, 7, 2, 3, 4, 5, 6, 8}));
}

TEST_F(MenuStoreTest, AnUnusableLockAnswersLockErrorForBoth) {
  ASSERT_TRUE(get_menu_config(*state_, defaults()));
  try {
    // Destroying the guard during unwinding marks the state unusable; after that both commands
    // answer "lock error" without touching the database.
    auto guard = state_->lock();
    throw std::runtime_error("fault inside a command");
  } catch (const std::runtime_error&) {
  }
  for (int i = 0; i < 2; ++i) {
    auto got = get_menu_config(*state_, defaults());
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().text, "lock error");
    auto moved = set_menu_index(*state_, 2, 7);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().text, "lock error");
  }
}

}  // namespace
