#pragma once
// Scratch folders and whole-file reads for the tests.
#include <filesystem>
#include <string>
#include <string_view>

namespace brenvale_test {

// A new empty folder under the system's temporary folder, named after `tag`
// and unique to this object, removed with all it holds when the object goes.
// Fixtures keep one as a member, so that each test gets its own.
class TempFolder {
 public:
  explicit TempFolder(std::string_view tag);
  ~TempFolder();
  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&&) = delete;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace brenvale_test
