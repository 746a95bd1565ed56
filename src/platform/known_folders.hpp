#pragma once
// The user's folders: the profile (home) folder, and the application-data
// folder where the log and the web view's data live.
#include <expected>
#include <filesystem>
#include <string>

namespace bren_vale::platform {

// $HOME when set and absolute, else the home folder of the user's passwd entry.
// Fails when there is neither; the caller words the failure.
std::expected<std::filesystem::path, std::string> profile_folder();

// $XDG_DATA_HOME when set and absolute, else <profile>/.local/share.
std::expected<std::filesystem::path, std::string> roaming_app_data_folder();

// The same folder as the roaming one on this platform.
std::expected<std::filesystem::path, std::string> local_app_data_folder();

}  // namespace bren_vale::platform
