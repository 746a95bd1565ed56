#include "shell/app.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "log/log.hpp"
#include "shell/guarded.hpp"
#include "shell/shell.hpp"

namespace bren_vale::shell {

namespace {

Shell* the_shell = nullptr;

// The window's only event of interest: a close request hides it instead,
// while a tray icon is there to bring it back. On a desktop that shows
// neither icon a hidden window could neither return nor quit, so the close
// ends the program as the tray's "退出" does.
gboolean hide_main_window_on_close(GtkWidget* window, GdkEvent*, gpointer p) {
  return guarded("hide_main_window_on_close", [&]() -> gboolean {
    if (!tray_is_shown(*static_cast<Shell*>(p))) quit_process(0);
    gtk_widget_hide(window);
    return TRUE;
  });
}

gboolean show_on_main_thread(gpointer) {
  guarded("show_on_main_thread", [] {
    if (the_shell != nullptr) show_main_window(*the_shell);
  });
  return G_SOURCE_REMOVE;
}

// Runs on a worker thread; the show itself is carried to the event loop.
void show_main_window_later(GtkWidget*) {
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  g_idle_add(show_on_main_thread, nullptr);
}

void setup_app(Shell& shell) {
  GtkWidget* window = main_window(shell);
  std::thread(show_main_window_later, window).detach();
}

int build_failed(const std::string& why) {
  std::fprintf(stderr, "error while running brenvale application: %s\n", why.c_str());
  return 101;
}

}  // namespace

std::vector<TrayMenuEntry> build_tray_menu() {
  return {{"show", "显示"}, {"", ""}, {"quit", "退出"}};
}

GtkWidget* main_window(Shell& shell) { return shell.window; }

void show_main_window(Shell& shell) {
  if (shell.window != nullptr) gtk_widget_show(shell.window);
}

void quit_process(int code) {
  flush_status_notifier();
  std::fflush(stdout);
  std::_Exit(code);
}

int run_application(AppConfig config) {
  if (!gtk_init_check(nullptr, nullptr)) return build_failed("cannot open the display");
  static Shell shell;
  the_shell = &shell;
  shell.states = std::move(config.states);
  shell.tray_menu_entries = std::move(config.tray_menu);

  if (config.prepare_log) {
    if (auto r = config.prepare_log(); !r) return build_failed("cannot prepare the log: " + r.error().text);
  }
  if (auto r = create_main_window(shell); !r) return build_failed(r.error().text);
  // The tray after the window: its widgets take tens of milliseconds to
  // build, which the web view's processes spend starting meanwhile.
  if (auto r = create_tray(shell); !r) return build_failed(r.error().text);
  start_status_notifier(shell);
  g_signal_connect(shell.window, "delete-event", G_CALLBACK(hide_main_window_on_close), &shell);
  setup_app(shell);

  gtk_main();
  quit_process(0);
}

}  // namespace bren_vale::shell
