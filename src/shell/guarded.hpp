#pragma once
// The wrapper of every callback that GTK, GLib or WebKit calls: nothing may
// unwind through their C frames, so whatever the body throws ends in its
// fallback, which answers with a fixed text of ours or drops the request. A
// fallback that throws in turn (no memory even for that) gives the result
// type's zero value.
#include <type_traits>

namespace bren_vale::shell {

template <class Body, class Fallback>
std::invoke_result_t<Body&> guarded(Body&& body, Fallback&& fallback) noexcept {
  using Result = std::invoke_result_t<Body&>;
  try {
    return body();
  } catch (...) {
  }
  try {
    return fallback();
  } catch (...) {
  }
  if constexpr (!std::is_void_v<Result>) return Result{};
}

// For a callback whose failure needs no answer.
template <class Body>
std::invoke_result_t<Body&> guarded(Body&& body) noexcept {
  return guarded(body, [] { return std::invoke_result_t<Body&>(); });
}

}  // namespace bren_vale::shell
