#pragma once
// The menu-order store on the table menu_config: the order of the sidebar's
// tool pages, kept across runs.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "common_tools/sql_lite/menu_config.hpp"
#include "json/value.hpp"
#include "sql_lite/connection/menu_database.hpp"

namespace bren_vale::common_tools::sql_lite {

using ::bren_vale::sql_lite::connection::SqlLiteState;

inline constexpr std::string_view kLogTarget = "bren_vale::common_tools::sql_lite";

// Errors are SQLite's message for the connection, or a row reader's text.
base::Result<MenuConfig> read_menu_config_row(sqlite3_stmt* row);
// Every row in select order (ascending id).
base::Result<std::vector<MenuConfig>> load_menu_configs(sqlite3* db);
// Deletes every row, then inserts the pairs in order, inside the caller's transaction.
base::Result<void> rebuild_menu_config(sqlite3* db, const std::vector<GetMenuConfigReq>& reqs);
// Moves the rows at one end of [start, end] to the other end and shifts the
// rows between by one place; logs "aa" after each row.
void shift_menu_indexes(std::vector<MenuConfig>& rows, std::int32_t start, std::int32_t end, bool move_forward);

// The stored order sorted by menu_index; the table is first replaced by the
// requested pairs when it is empty or holds another number of rows.
base::Result<std::vector<MenuConfig>> get_menu_config(SqlLiteState& state,
                                                      std::vector<GetMenuConfigReq> reqs);
// Moves the entry whose source_index is source_index to dst_menu_index.
base::Result<json::Null> set_menu_index(SqlLiteState& state, std::int32_t source_index,
                                        std::int32_t dst_menu_index);

}  // namespace bren_vale::common_tools::sql_lite
