// brenvale: start-up, then the desktop application's event loop.
#include <pthread.h>

#include <cstdio>

#include "common_tools/cmd/state_registry.hpp"
#include "shell/app.hpp"

#if __has_include("app/startup.hpp")
#include "app/startup.hpp"
#define BRENVALE_HAS_STARTUP 1
#endif

using namespace bren_vale;

int main() {
  pthread_setname_np(pthread_self(), "main");
  shell::AppConfig config;
  config.tray_menu = shell::build_tray_menu();
#ifdef BRENVALE_HAS_STARTUP
  auto state = app::open_state();
  if (!state) {
    app::report_startup_error(state.error());
    return 1;
  }
  config.states.manage(std::move(*state));
  config.prepare_log = log::prepare;
#endif
  int code = shell::run_application(std::move(config));
  std::fflush(stdout);
  return code;
}
