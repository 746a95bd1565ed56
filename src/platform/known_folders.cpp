/*
 * Finds the user's home and data folders from the environment, falling back to the passwd entry. A
 * relative environment value is treated as unset.
 */
#include "platform/known_folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace bren_vale::platform {

namespace {

std::filesystem::path absolute_env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || v[0] != '/') return {};
  return std::filesystem::path(v);
}

}  // namespace

base::Result<std::filesystem::path> profile_folder() {
  if (auto home = absolute_env("HOME"); !home.empty()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit, and 16384 bytes then serves as the buffer size.
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr && found->pw_dir != nullptr &&
      found->pw_dir[0] == '/')
    return std::filesystem::path(found->pw_dir);
  return std::unexpected("no home folder");
}

base::Result<std::filesystem::path> roaming_app_data_folder() {
  if (auto data = absolute_env("XDG_DATA_HOME"); !data.empty()) return data;
  auto home = profile_folder();
  // A failed profile lookup is passed up unchanged.
  if (!home) return home;
  return *home / ".local" / "share";
}

base::Result<std::filesystem::path> local_app_data_folder() { return roaming_app_data_folder(); }

}  // namespace bren_vale::platform
