#pragma once
// Half-width and full-width forms of a text.
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace bren_vale::common_tools::width {

// Half-width to full-width; characters above U+007F are dropped.
base::Result<std::string> to_dbc(std::string_view source);
// Full-width to half-width; everything else is kept.
base::Result<std::string> to_cdb(std::string_view source);

}  // namespace bren_vale::common_tools::width
