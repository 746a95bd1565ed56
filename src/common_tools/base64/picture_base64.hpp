#pragma once
// Base64 of a picture file re-encoded as PNG, and a Base64 picture saved as a
// PNG file in the home folder.
#include <string>

#include "common_tools/cmd/command_error.hpp"

namespace bren_vale::base64 {

// The format comes from the path's extension.
cmd::CommandResult<std::string> base64_encode_of_image(const std::string& path);
// The format comes from the leading bytes; replies with the written path.
cmd::CommandResult<std::string> base64_save_image(const std::string& source);

}  // namespace bren_vale::base64
