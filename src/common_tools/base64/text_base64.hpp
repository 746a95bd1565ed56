#pragma once
// Base64 of a text.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/streamed_text.hpp"

namespace bren_vale::common_tools::base64 {

// The command's body: the Base64 text, written in pieces where the reply goes.
base::Result<base::StreamedText> base64_encode_reply(std::string_view source);
// The same text held whole.
base::Result<std::string> base64_encode(std::string_view source);
base::Result<std::string> base64_decode(std::string_view source);

}  // namespace bren_vale::common_tools::base64
