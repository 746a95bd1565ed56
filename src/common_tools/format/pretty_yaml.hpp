#pragma once
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace bren_vale::format {

inline constexpr std::string_view kLogTarget = "bren_vale::common_tools::format";

// Reads one YAML document and writes it again in block style.
base::Result<std::string> format_pretty_yaml(std::string_view source);

}  // namespace bren_vale::format
