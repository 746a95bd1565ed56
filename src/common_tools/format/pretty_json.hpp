#pragma once
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace bren_vale::format {

// Sorted keys, two-space indentation; a parse failure gives the reader's
// "<message> at line L column C".
base::Result<std::string> format_pretty_json(std::string_view source);

}  // namespace bren_vale::format
