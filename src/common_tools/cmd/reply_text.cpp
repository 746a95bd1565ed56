#include "common_tools/cmd/reply_text.hpp"

#include <algorithm>

#include "common_tools/json/writer.hpp"

namespace bren_vale::cmd {

namespace {

constexpr std::size_t kPiece = 1 << 20;

}  // namespace

std::string ReplyText::text() const {
  std::string out;
  // Room for the envelope and a text payload unescaped, so a long reply is not regrown.
  out.reserve(128 + (msg.is_string() ? msg.as_string().size() : 0));
  out += "{\"response_code\":";
  out += std::to_string(code);
  out += ",\"response_msg\":";
  json::write_compact(out, msg);
  out.push_back('}');
  return out;
}

void ReplyText::write_literal(std::string& out, const std::function<void(std::string&)>& flush) const {
  out += "\"{\\\"response_code\\\":";
  out += std::to_string(code);
  out += ",\\\"response_msg\\\":";
  if (msg.is_string()) {
    const std::string& s = msg.as_string();
    // Unflushed, the whole literal stays in out: room for all of it unless escapes need more.
    out.reserve(out.size() + (flush ? std::min(s.size(), kPiece) : s.size()) + 64);
    out += "\\\"";
    for (std::size_t at = 0; at < s.size(); at += kPiece) {
      json::append_escaped_twice(out, std::string_view(s).substr(at, kPiece));
      if (flush) flush(out);
    }
    out += "\\\"";
  } else {
    // Arrays, objects and null are small: their compact text, escaped once.
    json::append_escaped(out, json::to_compact(msg));
  }
  out += "}\"";
}

}  // namespace bren_vale::cmd
