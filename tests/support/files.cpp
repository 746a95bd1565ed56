#include "support/files.hpp"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace brenvale_test {

namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view tag) {
  std::string name = (fs::temp_directory_path() / ("brenvale-" + std::string(tag) + "-XXXXXX")).string();
  // A fixture cannot go on without its folder; the test reports the exception.
  if (::mkdtemp(name.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
  path_ = std::move(name);
}

TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  // A test may leave files it made unwritable; removal must not throw from here.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace brenvale_test
