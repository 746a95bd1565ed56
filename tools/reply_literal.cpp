#include "tools/reply_literal.hpp"

#include <algorithm>
#include <string_view>

#include "json/writer.hpp"

namespace bren_vale::tools {

namespace {

constexpr std::size_t kPiece = 1 << 20;

// s as it stands in a JSON text that is itself the content of a JSON string.
// One pass, no escaped text in between; which bytes escape, and how, is the
// JSON writer's rule.
void append_escaped_twice(std::string& out, std::string_view s) {
  out.reserve(out.size() + s.size());
  const char* p = s.data();
  std::size_t n = s.size();
  while (n > 0) {
    const std::size_t run = json::unescaped_run(p, n);
    out.append(p, run);
    p += run;
    n -= run;
    if (n == 0) break;
    char buf[5];
    const std::string_view tail = json::escape_tail(static_cast<unsigned char>(*p), buf);
    // The backslash of the first escape, escaped; then its tail, whose quote
    // or backslash needs one more.
    out += "\\\\";
    if (json::needs_escape(static_cast<unsigned char>(tail[0]))) out.push_back('\\');
    out.append(tail);
    ++p;
    --n;
  }
}

}  // namespace

void write_reply_literal(std::string& out, const common_tools::cmd::ReplyText& reply,
                         const std::function<void(std::string&)>& flush) {
  const base::StreamedText& streamed = reply.streamed;
  out += "\"{\\\"response_code\\\":";
  out += std::to_string(reply.code);
  out += ",\\\"response_msg\\\":";
  if (!streamed.write && !reply.msg.is_string()) {
    // Arrays, objects and null are small: their compact text, escaped once.
    json::append_escaped(out, json::to_compact(reply.msg));
    out += "}\"";
    return;
  }
  const std::size_t size = streamed.write ? streamed.size : reply.msg.as_string().size();
  // Unflushed, the whole literal stays in out: room for all of it unless escapes need more.
  out.reserve(out.size() + (flush ? std::min(size, kPiece) : size) + 64);
  out += "\\\"";
  auto piece = [&](std::string_view p) {
    if (streamed.verbatim)
      out += p;
    else
      append_escaped_twice(out, p);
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
    const std::string_view s = reply.msg.as_string();
    for (std::size_t at = 0; at < s.size(); at += kPiece) piece(s.substr(at, kPiece));
  }
  out += "\\\"}\"";
}

}  // namespace bren_vale::tools
