/*
 * Opens the menu database through open_menu_database and create_menu_table, then reads the file
 * back through a separate raw SQLite connection to check what they left. The failure cases check
 * the message and the optional SQLite code that OpenError carries. The last test checks that a
 * SqlLiteState whose lock guard was destroyed by an exception refuses every later lock.
 */
#include <fstream>
#include <stdexcept>

#include "sql_lite/connection/menu_database.hpp"
#include "sql_lite/fixture.hpp"

using namespace bren_vale::sql_lite::connection;
using brenvale_test::OtherConnection;

namespace {

class ConnectionTest : public brenvale_test::DatabaseFolder {};

// Opens first, then creates the table; a create failure is wrapped as the same OpenError, so each
// test checks one result.
std::expected<Connection, OpenError> open_with_table(const std::filesystem::path& p) {
  auto db = open_menu_database(p);
  if (!db) return db;
  if (auto r = create_menu_table(*db); !r) return std::unexpected(r.error());
  return db;
}

TEST_F(ConnectionTest, ANewFileGetsTheTableWithItsExactText) {
  ASSERT_TRUE(open_with_table(db_path()));
  ASSERT_TRUE(std::filesystem::exists(db_path()));
  OtherConnection other(db_path());
  // SQLite keeps the text from the table name on.
  EXPECT_EQ(other.text("SELECT sql FROM sqlite_master WHERE name='menu_config'"),
            "CREATE TABLE menu_config (\n"
            "            id   INTEGER PRIMARY KEY AUTOINCREMENT, \n"
            "            menu_index    INTEGER NOT NULL, \n"
            "            source_index  INTEGER NOT NULL\n"
            "            )");
  // SQLite keeps a sqlite_sequence table only for AUTOINCREMENT, so its presence shows how id was
  // declared.
  EXPECT_EQ(other.text("SELECT count(*) FROM sqlite_master WHERE name='sqlite_sequence'"), "1");
  EXPECT_EQ(other.text("SELECT count(*) FROM menu_config"), "0");
}

TEST_F(ConnectionTest, ALaterOpenKeepsTheRows) {
  ASSERT_TRUE(open_with_table(db_path()));
  OtherConnection(db_path()).exec("INSERT INTO menu_config (menu_index, source_index) VALUES (4, 2)");
  // Opening and creating again on an existing file must succeed and keep the row, so
  // create_menu_table accepts a table that is already there.
  ASSERT_TRUE(open_with_table(db_path()));
  EXPECT_EQ(OtherConnection(db_path()).text("SELECT menu_index || ',' || source_index FROM menu_config"), "4,2");
}

TEST_F(ConnectionTest, FailuresCarrySqliteTextsAndCodes) {
  std::ofstream(dir_ / "file") << "a plain file";
  // 4096 bytes of text with no database header open but then fail as not a database, unlike the
  // missing and blocked paths, which cannot open.
  std::ofstream(dir_ / "not-a-db") << std::string(4096, 'z');
  struct Case {
    std::filesystem::path path;
    std::string message;
    std::optional<int> code;
  };
  Case cases[] = {
      {dir_ / "file" / ".brenvale.db", "unable to open database file: " + (dir_ / "file" / ".brenvale.db").string(),
       SQLITE_CANTOPEN},
      {dir_ / "missing" / ".brenvale.db",
       "unable to open database file: " + (dir_ / "missing" / ".brenvale.db").string(), SQLITE_CANTOPEN},
      {dir_ / "not-a-db", "file is not a database", SQLITE_NOTADB},
      {dir_ / "bad\xff" / ".brenvale.db", "Invalid path: " + dir_.string() + "/bad\xef\xbf\xbd/.brenvale.db", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    auto db = open_with_table(c.path);
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().message, c.message);
    EXPECT_EQ(db.error().code, c.code);
  }
  EXPECT_EQ(result_code_text(SQLITE_CANTOPEN), "Error code 14: unable to open database file");
}

TEST_F(ConnectionTest, ALockLeftByAnExceptionStaysUnusable) {
  auto db = open_with_table(db_path());
  ASSERT_TRUE(db);
  SqlLiteState state(std::move(*db));
  { ASSERT_TRUE(state.lock()); }  // an ordinary release leaves it usable
  ASSERT_TRUE(state.lock());
  try {
    // Destroying the guard while the exception unwinds is what marks the state unusable, unlike
    // the plain release above.
    auto guard = state.lock();
    throw std::runtime_error("fault while holding the lock");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(state.unusable());
  // Two tries show the refusal lasts and is not cleared by being reported once.
  for (int i = 0; i < 2; ++i) {
    auto again = state.lock();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().text, "lock error");
  }
}

}  // namespace
