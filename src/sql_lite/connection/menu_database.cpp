/*
 * Opens the SQLite menu database file and creates its one table, turning each failure into an
 * OpenError that holds a message and, when SQLite gave the failure, its result code.
 * open_menu_database rejects a path that is not valid UTF-8 before SQLite sees it. On success it
 * turns on extended result codes and sets the busy timeout on the new handle. create_menu_table
 * needs a connection opened this way. result_code_text formats a bare code for the start-up
 * report's cause line.
 */
#include "sql_lite/connection/menu_database.hpp"

#include "base/codec/utf8.hpp"

namespace bren_vale::sql_lite::connection {

namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
static_assert(kOpenFlags == 0x8046);

constexpr int kBusyTimeoutMs = 5000;

OpenError from_connection(sqlite3* db, int code) { return OpenError{sqlite3_errmsg(db), code}; }

}  // namespace

// The cause line of the start-up report, kept with it (app/startup.cpp).
std::string result_code_text(int code) {
  return "Error code " + std::to_string(code) + ": " + sqlite3_errstr(code);
}

std::expected<Connection, OpenError> open_menu_database(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (!base::codec::check_utf8(text))
    return std::unexpected(OpenError{"Invalid path: " + base::codec::utf8_lossy(text), {}});

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(text.c_str(), &raw, kOpenFlags, nullptr);
  // Owns whatever handle SQLite allocated, also on failure.
  Connection db(raw);
  if (rc != SQLITE_OK) {
    // No handle was allocated, so there is no connection message to read, and the code's own text
    // is used instead.
    if (raw == nullptr) return std::unexpected(OpenError{sqlite3_errstr(rc), rc});
    OpenError e = from_connection(raw, rc);
    // The low byte is the primary code, so this also matches an extended CANTOPEN code. Appending
    // the path gives the "unable to open database file: <path>" report checked in the start-up
    // test.
    if ((rc & 0xff) == SQLITE_CANTOPEN) e.message += ": " + text;
    return std::unexpected(std::move(e));
  }
  sqlite3_extended_result_codes(raw, 1);
  rc = sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  if (rc != SQLITE_OK) return std::unexpected(from_connection(raw, rc));
  return db;
}

std::expected<void, OpenError> create_menu_table(const Connection& connection) {
  sqlite3* db = connection.get();
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, kCreateMenuTable.data(), static_cast<int>(kCreateMenuTable.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) return std::unexpected(from_connection(db, rc));
  rc = sqlite3_step(stmt);
  OpenError e;
  // The message is read before the statement is finalized, so it describes this step's failure.
  if (rc != SQLITE_DONE) e = from_connection(db, rc);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return std::unexpected(std::move(e));
  return {};
}

}  // namespace bren_vale::sql_lite::connection
