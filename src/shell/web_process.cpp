// The view's web content process can end under it (the kernel's OOM killer,
// a crash); WebKit starts a new one only for a new load, so the pages are
// loaded again. A process that dies again at once is not started forever.
#include <chrono>
#include <deque>
#include <string>

#include "log/log.hpp"
#include "shell/guarded.hpp"
#include "shell/shell.hpp"

namespace bren_vale::shell {

namespace {

// At most this many loads within the span; the next end within it is final.
constexpr std::size_t kLoads = 3;
constexpr std::chrono::seconds kSpan{60};

struct Recovery {
  void (*load)(WebKitWebView*);
  std::deque<std::chrono::steady_clock::time_point> loads;  // those within the span
  bool given_up = false;
};

const char* what_happened(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "was terminated on request";
  }
  return "ended";
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer p) {
  guarded("on_web_process_terminated", [&] {
    Recovery& r = *static_cast<Recovery*>(p);
    if (r.given_up) return;
    const auto now = std::chrono::steady_clock::now();
    while (!r.loads.empty() && now - r.loads.front() >= kSpan) r.loads.pop_front();
    if (r.loads.size() >= kLoads) {
      r.given_up = true;
      log::error(log::kApp, "the web content process ended " + std::to_string(kLoads + 1) + " times within " +
                                std::to_string(kSpan.count()) + " s: the pages are not loaded again");
      return;
    }
    r.loads.push_back(now);
    log::warn(log::kApp, std::string("the web content process ") + what_happened(reason) + ": loading the pages again");
    r.load(view);
  });
}

}  // namespace

void load_again_when_web_process_ends(WebKitWebView* view, void (*load)(WebKitWebView*)) {
  g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), new Recovery{load, {}, false},
                        [](gpointer p, GClosure*) { delete static_cast<Recovery*>(p); }, GConnectFlags{});
}

}  // namespace bren_vale::shell
