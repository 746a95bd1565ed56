#pragma once
// A command's reply before it is written out: the code and payload of the
// BaseResponse envelope. It is serialised once, straight where it goes: as
// the compact reply text, or as that text inside a JSON string literal, the
// form in which a call resolves.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/streamed_text.hpp"
#include "json/value.hpp"

namespace bren_vale::common_tools::cmd {

using base::StreamedText;

struct ReplyText {
  std::int32_t code;
  json::Value msg;
  StreamedText streamed;  // a text payload in place of msg, when it has a writer

  // {"response_code":C,"response_msg":M} without whitespace.
  std::string text() const;
  // Appends the reply text as a JSON string literal, a text payload escaped
  // twice in one pass. A long payload is written in pieces; after each,
  // `flush` (when given) may take what `out` holds.
  void write_literal(std::string& out, const std::function<void(std::string&)>& flush = {}) const;
};

inline ReplyText reply_text(std::int32_t code, json::Value msg) { return ReplyText{code, std::move(msg), {}}; }
inline ReplyText reply_text(std::int32_t code, StreamedText text) {
  return ReplyText{code, json::Value(), std::move(text)};
}

}  // namespace bren_vale::common_tools::cmd
