#include "common_tools/cmd/reply_text.hpp"

#include "json/writer.hpp"

namespace bren_vale::common_tools::cmd {

std::string ReplyText::text() const {
  std::string out;
  // Room for the envelope and a text payload unescaped, so a long reply is not regrown; a text
  // escaped as it is written grows by its escapes, and room never touched costs nothing.
  const std::size_t payload = streamed.write_escaped ? streamed.size + streamed.size / 2
                              : streamed.write       ? streamed.size
                              : msg.is_string()      ? msg.as_string().size()
                                                     : 0;
  out.reserve(128 + payload);
  out += "{\"response_code\":";
  out += std::to_string(code);
  out += ",\"response_msg\":";
  if (streamed.write_escaped) {
    out.push_back('"');
    streamed.write_escaped(1, [&](std::string_view piece) { out += piece; });
    out.push_back('"');
  } else if (streamed.write) {
    out.push_back('"');
    streamed.write([&](std::string_view piece) {
      if (streamed.verbatim)
        out += piece;
      else
        json::append_escaped(out, piece);
    });
    out.push_back('"');
  } else {
    json::write_compact(out, msg);
  }
  out.push_back('}');
  return out;
}

}  // namespace bren_vale::common_tools::cmd
