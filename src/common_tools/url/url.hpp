#pragma once
// Percent-encoding of a text for URLs.
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace bren_vale::common_tools::url {

base::Result<std::string> url_encode(std::string_view source);
base::Result<std::string> url_decode(std::string_view source);

}  // namespace bren_vale::common_tools::url
