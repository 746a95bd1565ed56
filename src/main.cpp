// brenvale: start-up, then the desktop application's event loop.
#include <malloc.h>
#include <pthread.h>

#include <cstdio>

#include "app/startup.hpp"
#include "log/log.hpp"
#include "shell/app.hpp"

using namespace bren_vale;

int main() {
  pthread_setname_np(pthread_self(), "main");
  // A large call's buffers come back for the next one: on a virtual machine
  // fresh pages cost more than the work done in them. Up to 64 MiB freed stays.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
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
