#include "app/startup.hpp"

#include <cstdio>

#include "platform/known_folders.hpp"

namespace bren_vale::app {

namespace {

namespace conn = sql_lite::connection;

StartupError from_open_error(conn::OpenError e) {
  StartupError out{std::move(e.message), {}};
  if (e.code) out.causes.push_back(conn::result_code_text(*e.code));
  return out;
}

}  // namespace

std::expected<std::shared_ptr<conn::SqlLiteState>, StartupError> open_state() {
  auto home = platform::profile_folder();
  if (!home) return std::unexpected(StartupError{"failed to get home directory", {}});
  auto db = conn::open_menu_database(*home / ".brenvale.db");
  if (!db) return std::unexpected(from_open_error(std::move(db.error())));
  if (auto created = conn::create_menu_table(*db); !created)
    return std::unexpected(from_open_error(std::move(created.error())));
  return std::make_shared<conn::SqlLiteState>(std::move(*db));
}

// The report reads like another error library's ("Error: ...", "Caused by:") but is kept on purpose: it is
// what a failed start has always written. Its cause line is result_code_text (sql_lite/connection).
std::string startup_error_report(const StartupError& e) {
  std::string out = "Error: " + e.message + "\n";
  if (!e.causes.empty()) {
    out += "\nCaused by:\n";
    for (const auto& cause : e.causes) out += "    " + cause + "\n";
  }
  return out;
}

void report_startup_error(const StartupError& e) {
  std::string text = startup_error_report(e);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace bren_vale::app
