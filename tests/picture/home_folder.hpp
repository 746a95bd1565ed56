#pragma once
// A fresh temporary home folder for tests that write pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/environment.hpp"
#include "support/files.hpp"

namespace bren_vale::common_tools::picture::testing {

class HomeFolder : public ::testing::Test {
 protected:
  std::vector<std::filesystem::path> files() const {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(home_)) out.push_back(e.path());
    return out;
  }
  brenvale_test::TempFolder folder_{"picture"};
  const std::filesystem::path& home_ = folder_.path();
  // HOME as it was, set or not, comes back after the test.
  brenvale_test::ScopedEnv home_env_{"HOME", home_.string()};
};

}  // namespace bren_vale::common_tools::picture::testing
