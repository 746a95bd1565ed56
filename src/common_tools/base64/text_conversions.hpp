#pragma once
// Base64, character-width and URL conversions of one text.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/streamed_text.hpp"

namespace bren_vale::base64 {

// The command's body: the Base64 text, written in pieces where the reply goes.
base::Result<base::StreamedText> base64_encode_reply(std::string_view source);
// The same text held whole.
base::Result<std::string> base64_encode(std::string_view source);
base::Result<std::string> base64_decode(std::string_view source);
// Half-width to full-width; characters above U+007F are dropped.
base::Result<std::string> to_dbc(std::string_view source);
// Full-width to half-width; everything else is kept.
base::Result<std::string> to_cdb(std::string_view source);
base::Result<std::string> url_encode(std::string_view source);
base::Result<std::string> url_decode(std::string_view source);

}  // namespace bren_vale::base64
