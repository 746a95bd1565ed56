#include "common_tools/cmd/reply_text.hpp"

#include <algorithm>

#include "json/writer.hpp"

namespace bren_vale::common_tools::cmd {

namespace {

constexpr std::size_t kPiece = 1 << 20;

}  // namespace

std::string ReplyText::text() const {
  std::string out;
  // Room for the envelope and a text payload unescaped, so a long reply is not regrown.
  out.reserve(128 + (streamed.write ? streamed.size : msg.is_string() ? msg.as_string().size() : 0));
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

void ReplyText::write_literal(std::string& out, const std::function<void(std::string&)>& flush) const {
  out += "\"{\\\"response_code\\\":";
  out += std::to_string(code);
  out += ",\\\"response_msg\\\":";
  if (!streamed.write && !msg.is_string()) {
    // Arrays, objects and null are small: their compact text, escaped once.
    json::append_escaped(out, json::to_compact(msg));
    out += "}\"";
    return;
  }
  const std::size_t size = streamed.write ? streamed.size : msg.as_string().size();
  // Unflushed, the whole literal stays in out: room for all of it unless escapes need more.
  out.reserve(out.size() + (flush ? std::min(size, kPiece) : size) + 64);
  out += "\\\"";
  auto piece = [&](std::string_view p) {
    if (streamed.verbatim)
      out += p;
    else
      json::append_escaped_twice(out, p);
    if (flush) flush(out);
  };
  if (streamed.write_escaped) {
    streamed.write_escaped(2, [&](std::string_view p) {
      out += p;
      if (flush) flush(out);
    });
  } else if (streamed.write) {
    streamed.write(piece);
  } else {
    const std::string_view s = msg.as_string();
    for (std::size_t at = 0; at < s.size(); at += kPiece) piece(s.substr(at, kPiece));
  }
  out += "\\\"}\"";
}

}  // namespace bren_vale::common_tools::cmd
