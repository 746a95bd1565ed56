#pragma once
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/streamed_text.hpp"

namespace bren_vale::common_tools::format {

// Sorted keys, two-space indentation; a parse failure gives the reader's
// "<message> at line L column C".
base::Result<std::string> format_pretty_json(std::string_view source);
// The same text for a reply: written, and escaped for it, while the reply
// goes out, never held whole. The source must outlive the reply.
base::Result<base::StreamedText> format_pretty_json_reply(std::string_view source);

}  // namespace bren_vale::common_tools::format
