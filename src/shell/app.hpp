#pragma once
// The desktop application: tray icon, window "main" with its web view, the
// handlers, and the event loop.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "common_tools/cmd/states.hpp"

namespace bren_vale::shell {

// One entry of the tray menu; a separator has an empty id.
struct TrayMenuEntry {
  std::string_view id;
  std::string_view title;
};

std::vector<TrayMenuEntry> build_tray_menu();

struct AppConfig {
  common_tools::cmd::States states;
  std::vector<TrayMenuEntry> tray_menu;
  // Opens the log file; runs after the tray icon exists, before the window.
  std::function<base::Result<void>()> prepare_log;
};

// Builds the application and runs its event loop, which never returns; the
// return value is the exit code of a failed build (after its report on stderr).
int run_application(AppConfig config);

}  // namespace bren_vale::shell
