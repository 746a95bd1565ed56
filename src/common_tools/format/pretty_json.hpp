#pragma once
#include <string>

#include "common_tools/cmd/command_error.hpp"

namespace bren_vale::format {

// Sorted keys, two-space indentation; a parse failure gives the reader's
// "<message> at line L column C".
cmd::CommandResult<std::string> format_pretty_json(const std::string& source);

}  // namespace bren_vale::format
