#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "shell/guarded.hpp"

using bren_vale::shell::guarded;

TEST(Guarded, NothingThrownOutOfACallback) {
  auto fails = []() -> int { throw std::bad_alloc(); };
  auto answers = [] { return 7; };
  static_assert(noexcept(guarded(fails, answers)));

  EXPECT_EQ(guarded([] { return 1; }, answers), 1);
  EXPECT_EQ(guarded(fails, answers), 7);
  // The fallback failing too gives the zero value.
  EXPECT_EQ(guarded(fails, []() -> int { throw std::runtime_error("x"); }), 0);
  EXPECT_EQ(guarded(fails), 0);

  int fallbacks = 0;
  guarded([] { throw 1; }, [&] { ++fallbacks; });
  guarded([] {}, [&] { ++fallbacks; });
  EXPECT_EQ(fallbacks, 1);
}
