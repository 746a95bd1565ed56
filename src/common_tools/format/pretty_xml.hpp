#pragma once
#include <string>

#include "common_tools/cmd/command_error.hpp"

namespace bren_vale::format {

// One markup item per line, two spaces per open element; text stays next to
// its tags. Fails with "Error at position P: <error>".
cmd::CommandResult<std::string> format_pretty_xml(const std::string& source);

}  // namespace bren_vale::format
