#pragma once
// Base64 of a picture file re-encoded as PNG, and a Base64 picture saved as a
// PNG file in the home folder.
#include <string>

#include "base/error.hpp"
#include "common_tools/picture/picture.hpp"

namespace bren_vale::common_tools::base64 {

// The format comes from the path's extension.
base::Result<std::string> base64_encode_of_image(const std::string& path);
// Base64 text to a decoded picture, the format taken from the leading bytes.
base::Result<picture::Picture> picture_from_base64(const std::string& source);
// The format comes from the leading bytes; replies with the written path.
base::Result<std::string> base64_save_image(const std::string& source);

}  // namespace bren_vale::common_tools::base64
