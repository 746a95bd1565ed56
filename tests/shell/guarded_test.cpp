/*
 * Checks guarded, which runs a body and, if the body throws anything, logs the failure under the
 * given name and then runs the fallback. When the fallback throws too, or none is given, it yields
 * a value-initialized result. logged captures exactly the lines one run writes by pointing the log
 * console at a temporary file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "log/log.hpp"
#include "shell/guarded.hpp"

using bren_vale::shell::guarded;

namespace {

// The log lines written while `run` runs.
std::string logged(const std::function<void()>& run) {
  std::FILE* console = std::tmpfile();
  bren_vale::log::set_console(console);
  run();
  // stdout is restored before the file is read, so later log lines stay out of the captured text.
  bren_vale::log::set_console(stdout);
  std::rewind(console);
  std::string out;
  for (int c; (c = std::fgetc(console)) != EOF;) out.push_back(static_cast<char>(c));
  std::fclose(console);
  return out;
}

// Each line without its time stamp.
std::string without_stamps(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size() - 1;
    // Each log line starts with a 22-character time stamp, cut here; for a last line without a
    // newline, end is set to its final character so substr still keeps it.
    out += text.substr(at + 22, end + 1 - at - 22);
    at = end + 1;
  }
  return out;
}

}  // namespace

TEST(Guarded, NothingThrownOutOfACallback) {
  auto fails = []() -> int { throw std::bad_alloc(); };
  auto answers = [] { return 7; };
  // The whole call is noexcept even though both lambdas can throw, so it can wrap a callback that
  // must let no exception out.
  static_assert(noexcept(guarded("f", fails, answers)));

  EXPECT_EQ(guarded("f", [] { return 1; }, answers), 1);
  EXPECT_EQ(guarded("f", fails, answers), 7);
  // The fallback failing too gives the zero value.
  EXPECT_EQ(guarded("f", fails, []() -> int { throw std::runtime_error("x"); }), 0);
  EXPECT_EQ(guarded("f", fails), 0);

  int fallbacks = 0;
  guarded("f", [] { throw 1; }, [&] { ++fallbacks; });
  guarded("f", [] {}, [&] { ++fallbacks; });
  // Only the throwing body reaches its fallback; the body that returns leaves the count at 1.
  EXPECT_EQ(fallbacks, 1);
}

TEST(Guarded, WhatTheBodyThrowsIsLoggedWithTheCallbackBeforeTheFallback) {
  struct Case {
    std::function<int()> body;
    std::string lines;
    int value;
  };
  const std::string fallback = "[INFO][bren_vale] fallback\n";
  const Case cases[] = {
      {[] { return 1; }, "", 1},
      {[]() -> int { throw std::runtime_error("no such state"); },
       "[ERROR][bren_vale] on_script_message failed: no such state\n" + fallback, 7},
      {[]() -> int { throw std::bad_alloc(); },
       "[ERROR][bren_vale] on_script_message failed: std::bad_alloc\n" + fallback, 7},
      {[]() -> int { throw 3; }, "[ERROR][bren_vale] on_script_message failed: unknown exception\n" + fallback, 7},
  };
  for (const Case& c : cases) {
    int value = 0;
    std::string out = logged([&] {
      value = guarded("on_script_message", c.body, [] {
        bren_vale::log::info(bren_vale::log::kApp, "fallback");
        return 7;
      });
    });
    // The error line comes before the fallback's own line, so the failure is logged before the
    // fallback runs; a thrown int is logged as "unknown exception".
    EXPECT_EQ(without_stamps(out), c.lines);
    EXPECT_EQ(value, c.value) << c.lines;
  }
}
