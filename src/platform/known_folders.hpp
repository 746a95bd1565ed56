#pragma once
// The user's folders: the profile (home) folder, and the application-data
// folder where the log and the web view's data live.
#include <filesystem>
#include <string>

#include "base/error.hpp"

namespace bren_vale::platform {

// $HOME when set and absolute, else the home folder of the user's passwd entry.
// Fails when there is neither; the caller words the failure.
base::Result<std::filesystem::path> profile_folder();

// $XDG_DATA_HOME when set and absolute, else <profile>/.local/share.
base::Result<std::filesystem::path> roaming_app_data_folder();

// The same folder as the roaming one on this platform.
base::Result<std::filesystem::path> local_app_data_folder();

}  // namespace bren_vale::platform
