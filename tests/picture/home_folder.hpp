#pragma once
// A fresh temporary home folder for tests that write pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bren_vale::picture::testing {

class HomeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("HOME");
    if (old) saved_ = old;
    home_ = std::filesystem::temp_directory_path() /
            ("brenvale-picture-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    ::setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    std::filesystem::remove_all(home_);
    if (!saved_.empty()) ::setenv("HOME", saved_.c_str(), 1);
  }
  std::vector<std::filesystem::path> files() const {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(home_)) out.push_back(e.path());
    return out;
  }
  std::filesystem::path home_;
  std::string saved_;
};

}  // namespace bren_vale::picture::testing
