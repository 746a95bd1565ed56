#pragma once
#include <string>

#include "app/context.hpp"

#include "common_tools/cmd/command_error.hpp"

namespace bren_vale::cmd {

inline CommandResult<std::string> get_about_version() { return std::string(app::kVersion); }

}  // namespace bren_vale::cmd
