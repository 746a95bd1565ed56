#include "common_tools/sql_lite/menu_store.hpp"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>

#include "log/log.hpp"

namespace bren_vale::common_tools::sql_lite {

namespace {

constexpr std::string_view kSelect = "SELECT id,menu_index,source_index FROM menu_config";
constexpr std::string_view kDelete = "delete from menu_config";
constexpr std::string_view kInsert = "insert into menu_config (menu_index,source_index) values (?1,?2)";
constexpr std::string_view kUpdate = "update menu_config set menu_index=(?1) where source_index=(?2) ";

// The store's log texts. "aa" (one per row shifted) and the misspelt
// "souce_index" read like leftovers but are kept on purpose: the log has
// always shown them, and tests look for them.
constexpr char kShiftedMark[] = "aa";
constexpr char kMoveLabel[] = "souce_index:";

std::unexpected<base::Error> sqlite_error(sqlite3* db) { return base::fail(sqlite3_errmsg(db)); }

// A statement prepared for one use and finalized when it goes.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* s) : s_(s) {}
  Statement(Statement&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& operator=(Statement&&) = delete;
  ~Statement() { sqlite3_finalize(s_); }
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

base::Result<Statement> prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return sqlite_error(db);
  }
  return Statement(s);
}

// Runs a statement that yields no rows, its parameters bound as 64-bit integers.
base::Result<void> execute(sqlite3* db, std::string_view sql, std::initializer_list<std::int64_t> params) {
  auto stmt = prepare(db, sql);
  if (!stmt) return std::unexpected(std::move(stmt.error()));
  int i = 1;
  for (std::int64_t p : params)
    if (sqlite3_bind_int64(stmt->get(), i++, p) != SQLITE_OK) return sqlite_error(db);
  if (sqlite3_step(stmt->get()) != SQLITE_DONE) return sqlite_error(db);
  return {};
}

// One transaction around a command's database work. BEGIN IMMEDIATE takes the
// write lock up front, waiting out the busy timeout like any statement, so a
// failure rolls back to the table as it was and another process never sees
// or interleaves with half of a rebuild or a move. Rolls back unless committed.
class Transaction {
 public:
  static base::Result<Transaction> begin(sqlite3* db) {
    if (auto r = execute(db, "BEGIN IMMEDIATE", {}); !r) {
      // A read-only file can still be read consistently; a write then fails
      // with SQLite's own text, as it would without a transaction.
      if (sqlite3_db_readonly(db, "main") != 1) return std::unexpected(std::move(r.error()));
      if (auto deferred = execute(db, "BEGIN", {}); !deferred) return std::unexpected(std::move(deferred.error()));
    }
    return Transaction(db);
  }
  Transaction(Transaction&& o) noexcept : db_(std::exchange(o.db_, nullptr)) {}
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction() {
    // SQLite may already have rolled back after some errors (a full disk, an I/O error).
    if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  base::Result<void> commit() {
    auto r = execute(db_, "COMMIT", {});
    if (r) db_ = nullptr;
    return r;
  }

 private:
  explicit Transaction(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

// The column errors read like another SQLite wrapper's but are kept on purpose: both menu commands reply
// with them and callers compare them.
std::string_view column_type_name(int type) {
  switch (type) {
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    case SQLITE_BLOB: return "Blob";
    default: return "Null";
  }
}

base::Result<std::int32_t> read_column(sqlite3_stmt* row, int index) {
  int type = sqlite3_column_type(row, index);
  if (type != SQLITE_INTEGER) {
    const char* name = sqlite3_column_name(row, index);
    return std::unexpected("Invalid column type " + std::string(column_type_name(type)) + " at index: " +
                           std::to_string(index) + ", name: " + (name ? name : ""));
  }
  std::int64_t v = sqlite3_column_int64(row, index);
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return std::unexpected("Integer " + std::to_string(v) + " out of range at index " + std::to_string(index));
  return static_cast<std::int32_t>(v);
}

void sort_rows(std::vector<MenuConfig>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const MenuConfig& a, const MenuConfig& b) { return a.menu_index < b.menu_index; });
}

void log_info(const std::string& message) { log::info(kLogTarget, message); }

}  // namespace

base::Result<MenuConfig> read_menu_config_row(sqlite3_stmt* row) {
  MenuConfig out{};
  std::int32_t* fields[] = {&out.id, &out.menu_index, &out.source_index};
  for (int i = 0; i < 3; ++i) {
    auto v = read_column(row, i);
    if (!v) return std::unexpected(std::move(v.error()));
    *fields[i] = *v;
  }
  return out;
}

base::Result<std::vector<MenuConfig>> load_menu_configs(sqlite3* db) {
  auto stmt = prepare(db, kSelect);
  if (!stmt) return std::unexpected(std::move(stmt.error()));
  std::vector<MenuConfig> rows;
  for (;;) {
    int rc = sqlite3_step(stmt->get());
    if (rc == SQLITE_DONE) return rows;
    if (rc != SQLITE_ROW) return sqlite_error(db);
    auto row = read_menu_config_row(stmt->get());
    if (!row) return std::unexpected(std::move(row.error()));
    rows.push_back(*row);
  }
}

base::Result<void> rebuild_menu_config(sqlite3* db, const std::vector<GetMenuConfigReq>& reqs) {
  if (auto r = execute(db, kDelete, {}); !r) return r;
  for (const auto& req : reqs)
    if (auto r = execute(db, kInsert, {req.menu_index, req.source_index}); !r) return r;
  return {};
}

void shift_menu_indexes(std::vector<MenuConfig>& rows, std::int32_t start, std::int32_t end, bool move_forward) {
  for (auto& row : rows) {
    std::int32_t& m = row.menu_index;
    // m lies strictly inside [start, end] when it is shifted, so m+1 and m-1 stay in range.
    if (move_forward) {
      if (m == end)
        m = start;
      else if (start <= m && m < end)
        m = m + 1;
    } else {
      if (m == start)
        m = end;
      else if (start < m && m <= end)
        m = m - 1;
    }
    log_info(kShiftedMark);
  }
}

base::Result<std::vector<MenuConfig>> get_menu_config(SqlLiteState& state,
                                                      std::vector<GetMenuConfigReq> reqs) {
  auto guard = state.lock();
  if (!guard) return std::unexpected(guard.error());
  sqlite3* db = guard->connection();
  auto transaction = Transaction::begin(db);
  if (!transaction) return std::unexpected(std::move(transaction.error()));
  auto rows = load_menu_configs(db);
  if (!rows) return std::unexpected(std::move(rows.error()));
  if (rows->empty() || rows->size() != reqs.size()) {
    if (auto r = rebuild_menu_config(db, reqs); !r) return std::unexpected(std::move(r.error()));
    rows = load_menu_configs(db);
    if (!rows) return std::unexpected(std::move(rows.error()));
  }
  if (auto r = transaction->commit(); !r) return std::unexpected(std::move(r.error()));
  sort_rows(*rows);
  return std::move(*rows);
}

base::Result<json::Null> set_menu_index(SqlLiteState& state, std::int32_t source_index,
                                        std::int32_t dst_menu_index) {
  log_info(std::string(kMoveLabel) + std::to_string(source_index) + ",dst_menu_index:" + std::to_string(dst_menu_index));
  auto guard = state.lock();
  if (!guard) return std::unexpected(guard.error());
  sqlite3* db = guard->connection();
  auto transaction = Transaction::begin(db);
  if (!transaction) return std::unexpected(std::move(transaction.error()));
  auto rows = load_menu_configs(db);
  if (!rows) return std::unexpected(std::move(rows.error()));

  std::int32_t source_menu_index = 0;
  for (const auto& row : *rows)
    if (row.source_index == source_index) source_menu_index = row.menu_index;
  if (rows->empty()) return base::fail("menu_config is empty");

  bool move_forward = source_menu_index > dst_menu_index;
  std::int32_t start = std::min(source_menu_index, dst_menu_index);
  std::int32_t end = std::max(source_menu_index, dst_menu_index);
  log_info("start:" + std::to_string(start) + ",end:" + std::to_string(end) +
           ",move_forward:" + (move_forward ? "true" : "false") + ",source_menu_index:" +
           std::to_string(source_menu_index) + ",dst_menu_index:" + std::to_string(dst_menu_index));

  sort_rows(*rows);
  shift_menu_indexes(*rows, start, end, move_forward);
  if (log::enabled(log::Level::Info)) {
    std::string line = "menu_configs:";
    write_menu_configs(*rows, line);
    log_info(line);
  }

  for (const auto& row : *rows)
    if (auto r = execute(db, kUpdate, {row.menu_index, row.source_index}); !r) return std::unexpected(std::move(r.error()));
  if (auto r = transaction->commit(); !r) return std::unexpected(std::move(r.error()));
  return json::Null{};
}

}  // namespace bren_vale::common_tools::sql_lite
