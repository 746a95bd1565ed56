#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "json/document.hpp"

using namespace bren_vale;

namespace {

std::string keys_in_order(const json::Document& doc) {
  std::vector<json::MemberRef> members;
  std::deque<std::string> decoded;
  json::sorted_members(doc.root(), members, decoded);
  std::string out;
  for (const auto& m : members) out += std::string(m.key) + "=" + std::string(json::Node(doc, m.value).number_literal()) + " ";
  return out;
}

// Members come in byte order of their decoded keys, the last of a repeat
// winning, whether the keys were decoded in place or on demand.
TEST(JsonDocument, MembersInKeyOrderLastRepeatWins) {
  const std::string text = R"({"b":1,"a":2,"\u0062":3,"B":4,"ab":5,"a":6,"\u00e9":7,"é":8})";
  auto doc = json::Document::read(text);
  ASSERT_TRUE(doc);
  EXPECT_EQ(keys_in_order(*doc), "B=4 a=6 ab=5 b=3 é=8 ");
  std::string buffer = text;
  auto in_place = json::Document::read_in_place(buffer);
  ASSERT_TRUE(in_place);
  EXPECT_EQ(keys_in_order(*in_place), "B=4 a=6 ab=5 b=3 é=8 ");
  EXPECT_EQ(doc->root().find("b")->number_literal(), "3");
  EXPECT_FALSE(doc->root().find("c"));
}

// Read in place, every string is a view into the buffer holding its decoded
// bytes; containers and numbers around it are untouched.
TEST(JsonDocument, StringsDecodeWithinTheBuffer) {
  std::string buffer = R"([" plain ","q\"\\\/\b\f\n\r\t","\u00e9\ud83d\ude00x",{"k\u0041":-1.5e3}])";
  auto doc = json::Document::read_in_place(buffer);
  ASSERT_TRUE(doc);
  std::vector<json::Node> items = doc->root().elements();
  ASSERT_EQ(items.size(), 4u);
  std::string scratch;
  const std::string_view want[] = {" plain ", "q\"\\/\b\f\n\r\t", "é😀x"};
  for (int k = 0; k < 3; ++k) {
    std::string_view s = items[k].text(scratch);
    EXPECT_EQ(s, want[k]);
    EXPECT_TRUE(s.data() > buffer.data() && s.data() < buffer.data() + buffer.size());
  }
  EXPECT_TRUE(scratch.empty());
  auto value = items[3].find("kA");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->number_literal(), "-1.5e3");
  EXPECT_EQ(value->number().f64, -1500.0);

  // Read without changing the text, the same strings decode on demand.
  const std::string text = R"(["q\"\\\/\b\f\n\r\t"])";
  auto kept = json::Document::read(text);
  EXPECT_EQ(kept->root().elements()[0].raw_text(), R"(q\"\\\/\b\f\n\r\t)");
  EXPECT_EQ(kept->root().elements()[0].text(scratch), "q\"\\/\b\f\n\r\t");
}

// Long strings decode a block at a time once the output trails the input:
// runs of every length between escapes, at every distance from the start,
// decode the same in place and on demand.
TEST(JsonDocument, LongEscapedStringsDecodeWhole) {
  const std::string_view escapes[] = {R"(\")", R"(\\)", R"(\n)", R"(\u00e9)", R"(\ud83d\ude00)", R"(\/)"};
  const std::string_view decoded[] = {"\"", "\\", "\n", "é", "😀", "/"};
  std::string raw, want;
  for (int k = 0; k < 400; ++k) {
    const std::string run(static_cast<std::size_t>(k * 7 % 37), static_cast<char>('a' + k % 26));
    raw += run;
    want += run;
    raw += escapes[k % 6];
    want += decoded[k % 6];
  }
  const std::string text = "[\"" + raw + "\",\"" + raw + "tail\"]";
  std::string buffer = text, scratch;
  auto in_place = json::Document::read_in_place(buffer);
  ASSERT_TRUE(in_place);
  EXPECT_EQ(in_place->root().elements()[0].text(scratch), want);
  EXPECT_EQ(in_place->root().elements()[1].text(scratch), want + "tail");
  auto kept = json::Document::read(text);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->root().elements()[1].text(scratch), want + "tail");
}

// A refused text is left as it was, so the error's place is counted in it.
TEST(JsonDocument, RefusedTextIsUnchanged) {
  std::string buffer = "[\"a\\nb\",\n\"\\n\" 1]";
  const std::string before = buffer;
  auto doc = json::Document::read_in_place(buffer);
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().text(), "expected `,` or `]` at line 2 column 6");
  EXPECT_EQ(buffer, before);
}

TEST(JsonDocument, NumberKinds) {
  struct Row {
    const char* literal;
    json::Number::Kind kind;
  } rows[] = {
      {"0", json::Number::Kind::U64},
      {"18446744073709551615", json::Number::Kind::U64},
      {"18446744073709551616", json::Number::Kind::F64},
      {"-9223372036854775808", json::Number::Kind::I64},
      {"-9223372036854775809", json::Number::Kind::F64},
      {"-0", json::Number::Kind::F64},
      {"1.0", json::Number::Kind::F64},
      {"1e2", json::Number::Kind::F64},
  };
  for (const auto& r : rows) EXPECT_EQ(json::read_number(r.literal).kind, r.kind) << r.literal;
  EXPECT_TRUE(std::signbit(json::read_number("-0").f64));
  EXPECT_EQ(json::read_number("1e-400").f64, 0.0);
}

}  // namespace
