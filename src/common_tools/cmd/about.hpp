#pragma once
#include <string>

#include "common_tools/cmd/command_error.hpp"

namespace bren_vale::cmd {

inline constexpr char kVersion[] = "0.0.18";

inline CommandResult<std::string> get_about_version() { return std::string(kVersion); }

}  // namespace bren_vale::cmd
