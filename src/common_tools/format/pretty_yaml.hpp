#pragma once
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/streamed_text.hpp"

namespace bren_vale::common_tools::format {

inline constexpr std::string_view kLogTarget = "bren_vale::common_tools::format";

// Reads one YAML document and writes it again in block style.
base::Result<std::string> format_pretty_yaml(std::string_view source);
// The same text for a reply, written while the reply goes out, never held
// whole. The source must outlive the reply.
base::Result<base::StreamedText> format_pretty_yaml_reply(std::string_view source);

}  // namespace bren_vale::common_tools::format
