/*
 * Gives the product version text for the about command and never fails.
 */
#pragma once
#include <string>

#include "base/error.hpp"
#include "base/product.hpp"

namespace bren_vale::common_tools::cmd {

inline base::Result<std::string> get_about_version() { return std::string(base::product::kVersion); }

}  // namespace bren_vale::common_tools::cmd
