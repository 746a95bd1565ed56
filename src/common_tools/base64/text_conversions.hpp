#pragma once
// Base64, character-width and URL conversions of one text.
#include <string>

#include "common_tools/cmd/command_error.hpp"

namespace bren_vale::base64 {

cmd::CommandResult<std::string> base64_encode(const std::string& source);
cmd::CommandResult<std::string> base64_decode(const std::string& source);
// Half-width to full-width; characters above U+007F are dropped.
cmd::CommandResult<std::string> to_dbc(const std::string& source);
// Full-width to half-width; everything else is kept.
cmd::CommandResult<std::string> to_cdb(const std::string& source);
cmd::CommandResult<std::string> url_encode(const std::string& source);
cmd::CommandResult<std::string> url_decode(const std::string& source);

}  // namespace bren_vale::base64
