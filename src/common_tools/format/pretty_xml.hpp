#pragma once
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace bren_vale::common_tools::format {

// One markup item per line, two spaces per open element; text stays next to
// its tags. Fails with "Error at position P: <error>".
base::Result<std::string> format_pretty_xml(std::string_view source);

}  // namespace bren_vale::common_tools::format
