#include "tools/reply_literal.hpp"

#include <gtest/gtest.h>

#include <string>

#include "json/writer.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

// A reply written as a literal is its reply text as a JSON string, whether
// its payload is held or written in pieces, and whether it is flushed as it goes.
TEST(ReplyLiteral, IsTheReplyTextAsAString) {
  base::StreamedText pieces{6, [](const base::StreamedText::Piece& piece) {
                             piece("a\"");
                             piece("");
                             piece("\n中");
                           }};
  base::StreamedText hex{4, [](const base::StreamedText::Piece& piece) { piece("0a1f"); }, true};
  // Longer than a piece, with escapes on both sides of the piece boundary.
  std::string long_text(3 << 19, 'x');
  for (std::size_t at = (1 << 20) - 2; at < (1 << 20) + 2; ++at) long_text[at] = at % 2 ? '"' : '\n';
  const cmd::ReplyText replies[] = {
      cmd::reply_text(0, json::Value("q\"b\\ \n\x01/\x7f 中")),
      cmd::reply_text(1, json::Value("")),
      cmd::reply_text(0, json::Value(nullptr)),
      cmd::reply_text(0, json::Value(json::Array{json::Value("a\"b"), json::Value("\\")})),
      cmd::reply_text(0, pieces),
      cmd::reply_text(0, hex),
      cmd::reply_text(0, json::Value(long_text)),
  };
  for (const cmd::ReplyText& reply : replies) {
    std::string expected = "left:";
    json::write_string(expected, reply.text());
    std::string literal = "left:";
    tools::write_reply_literal(literal, reply);
    EXPECT_EQ(literal, expected);
    std::string flushed, out = "left:";
    tools::write_reply_literal(out, reply, [&](std::string& held) {
      flushed += held;
      held.clear();
    });
    EXPECT_EQ(flushed + out, expected);
  }
  EXPECT_EQ(replies[4].text(), R"({"response_code":0,"response_msg":"a\"\n中"})");
}
