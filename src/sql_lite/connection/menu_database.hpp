#pragma once
// The menu database: opening it, its one table, and the managed state that
// owns the connection behind a lock.
#include <sqlite3.h>

#include <exception>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.hpp"

namespace bren_vale::sql_lite::connection {

// Five lines joined by LF, no final LF, no semicolon: SQLite keeps this text
// in the file's schema, so its spacing is part of the file.
inline constexpr std::string_view kCreateMenuTable =
    "CREATE TABLE IF NOT EXISTS menu_config (\n"
    "            id   INTEGER PRIMARY KEY AUTOINCREMENT, \n"
    "            menu_index    INTEGER NOT NULL, \n"
    "            source_index  INTEGER NOT NULL\n"
    "            )";
static_assert(kCreateMenuTable.size() == 195);

// A failure while opening: the text, and the SQLite result code when SQLite
// gave the failure.
struct OpenError {
  std::string message;
  std::optional<int> code;
};

// "Error code 14: unable to open database file".
std::string result_code_text(int code);

// An open connection, closed when the value goes.
class Connection {
 public:
  explicit Connection(sqlite3* db) : db_(db) {}
  Connection(Connection&& o) noexcept : db_(std::exchange(o.db_, nullptr)) {}
  Connection& operator=(Connection&& o) noexcept {
    std::swap(db_, o.db_);
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
  }
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_;
};

// Opens (creating when needed) the file read-write with extended result codes
// and a busy timeout of 5000 ms. No PRAGMA: every other setting stays SQLite's.
std::expected<Connection, OpenError> open_menu_database(const std::filesystem::path& path);

// Runs the CREATE TABLE statement.
std::expected<void, OpenError> create_menu_table(const Connection& connection);

// The managed state: the one connection behind a lock. The lock becomes
// unusable for good when an exception leaves a holder; the connection is
// opened without SQLite's own mutex, so the lock is its only guard.
class SqlLiteState {
 public:
  explicit SqlLiteState(Connection connection) : connection_(std::move(connection)) {}

  class Guard {
   public:
    Guard(Guard&& o) noexcept
        : state_(std::exchange(o.state_, nullptr)), lock_(std::move(o.lock_)), exceptions_(o.exceptions_) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (state_ != nullptr && std::uncaught_exceptions() > exceptions_) state_->unusable_ = true;
    }
    sqlite3* connection() const { return state_->connection_.get(); }

   private:
    friend class SqlLiteState;
    explicit Guard(SqlLiteState* state, std::unique_lock<std::mutex> lock)
        : state_(state), lock_(std::move(lock)), exceptions_(std::uncaught_exceptions()) {}
    SqlLiteState* state_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  // Waits for the lock; fails when it is unusable.
  base::Result<Guard> lock() {
    std::unique_lock<std::mutex> held(mutex_);
    if (unusable_) return std::unexpected(std::string("lock error"));
    return Guard(this, std::move(held));
  }

  bool unusable() {
    std::lock_guard held(mutex_);
    return unusable_;
  }

 private:
  std::mutex mutex_;
  bool unusable_ = false;  // guarded by mutex_
  Connection connection_;
};

}  // namespace bren_vale::sql_lite::connection
