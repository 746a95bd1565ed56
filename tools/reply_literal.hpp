#pragma once
// A reply as brenvale-invoke prints it: the reply text as a JSON string
// literal, written straight from the reply, never from its finished text.
#include <functional>
#include <string>

#include "common_tools/cmd/reply_text.hpp"

namespace bren_vale::tools {

// Appends the reply text as a JSON string literal, a text payload escaped
// twice in one pass. A long payload is written in pieces; after each,
// `flush` (when given) may take what `out` holds.
void write_reply_literal(std::string& out, const common_tools::cmd::ReplyText& reply,
                         const std::function<void(std::string&)>& flush = {});

}  // namespace bren_vale::tools
