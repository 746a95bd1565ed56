#pragma once
#include <string>
#include <string_view>

#include "common_tools/cmd/command_error.hpp"

namespace bren_vale::format {

// Sorted keys, two-space indentation; a parse failure gives the reader's
// "<message> at line L column C".
cmd::CommandResult<std::string> format_pretty_json(std::string_view source);

}  // namespace bren_vale::format
