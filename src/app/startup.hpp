#pragma once
// Start-up steps shared by the program and brenvale-invoke, and the report
// of a start-up failure.
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "sql_lite/connection/menu_database.hpp"

namespace bren_vale::app {

struct StartupError {
  std::string message;
  std::vector<std::string> causes;  // the "Caused by:" lines
};

// Start-up steps after the tray menu: profile folder ("failed to get home
// directory"), open or create .brenvale.db and its table, wrap it as SqlLiteState.
std::expected<std::shared_ptr<sql_lite::connection::SqlLiteState>, StartupError> open_state();

// The report text: "Error: ..." and, when there are causes, the "Caused by:" block.
std::string startup_error_report(const StartupError& e);

// Writes the report to standard error.
void report_startup_error(const StartupError& e);

}  // namespace bren_vale::app
