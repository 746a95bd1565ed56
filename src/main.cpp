// brenvale: start-up, then the desktop application's event loop.
#include <pthread.h>

#include <cstdio>

#include "app/startup.hpp"
#include "log/log.hpp"
#include "shell/app.hpp"

using namespace bren_vale;

int main() {
  pthread_setname_np(pthread_self(), "main");
  shell::AppConfig config;
  config.tray_menu = shell::build_tray_menu();
  auto state = app::open_state();
  if (!state) {
    app::report_startup_error(state.error());
    return 1;
  }
  config.states.sql_lite = std::move(*state);
  config.prepare_log = log::prepare;
  int code = shell::run_application(std::move(config));
  std::fflush(stdout);
  return code;
}
