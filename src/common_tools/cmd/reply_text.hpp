#pragma once
// A command's reply before it is written out: the code and payload of the
// BaseResponse envelope, serialised once, straight into the reply text.
#include <cstdint>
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
};

inline ReplyText reply_text(std::int32_t code, json::Value msg) { return ReplyText{code, std::move(msg), {}}; }
inline ReplyText reply_text(std::int32_t code, StreamedText text) {
  return ReplyText{code, json::Value(), std::move(text)};
}

}  // namespace bren_vale::common_tools::cmd
