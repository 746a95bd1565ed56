/*
 * Gives each database test its own temporary folder and a raw SQLite connection that acts as
 * another program using the same file.
 */
#pragma once
// A temporary folder for database files, removed after each test.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "support/files.hpp"

namespace brenvale_test {

class DatabaseFolder : public testing::Test {
 protected:
  std::filesystem::path db_path() const { return dir_ / ".brenvale.db"; }

  TempFolder folder_{"db"};
  // Declared after folder_, so it binds to the path of a folder that already exists.
  const std::filesystem::path& dir_ = folder_.path();
};

// A second connection of another program, on the same file.
class OtherConnection {
 public:
  explicit OtherConnection(const std::filesystem::path& p) { sqlite3_open(p.c_str(), &db_); }
  ~OtherConnection() { sqlite3_close(db_); }
  void exec(const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (err ? err : "");
    sqlite3_free(err);
  }
  std::string text(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::string out;
    // Only the first column of the first row is read; a failed prepare or an empty result leaves
    // the string empty.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // sqlite3_finalize takes a null statement without harm, so it also runs after a failed
    // prepare.
    sqlite3_finalize(s);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace brenvale_test
