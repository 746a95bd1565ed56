#pragma once
// The wrapper of every callback that GTK, GLib or WebKit calls: nothing may
// unwind through their C frames, so whatever the body throws ends in its
// fallback, which answers with a fixed text of ours or drops the request. A
// fallback that throws in turn (no memory even for that) gives the result
// type's zero value. What the body threw is logged first, with the name of
// the callback (a literal), so that a call that came to nothing leaves a trace.
#include <exception>
#include <string>
#include <type_traits>

#include "log/log.hpp"

namespace bren_vale::shell {

inline void log_caught(const char* where, const char* what) noexcept {
  try {
    log::error(log::kApp, std::string(where) + " failed: " + what);
  } catch (...) {
  }
}

template <class Body, class Fallback>
std::invoke_result_t<Body&> guarded(const char* where, Body&& body, Fallback&& fallback) noexcept {
  using Result = std::invoke_result_t<Body&>;
  try {
    return body();
  } catch (const std::exception& e) {
    log_caught(where, e.what());
  } catch (...) {
    log_caught(where, "unknown exception");
  }
  try {
    return fallback();
  } catch (...) {
  }
  if constexpr (!std::is_void_v<Result>) return Result{};
}

// For a callback whose failure needs no answer.
template <class Body>
std::invoke_result_t<Body&> guarded(const char* where, Body&& body) noexcept {
  return guarded(where, body, [] { return std::invoke_result_t<Body&>(); });
}

}  // namespace bren_vale::shell
