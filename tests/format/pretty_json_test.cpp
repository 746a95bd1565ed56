/*
 * Checks `format_pretty_json` and `format_pretty_json_reply` in four ways. A table of inputs
 * covers number layout, key order, duplicate keys, escapes and exact error messages. A depth case
 * sits one level under the recursion limit. Random documents must read back as the same value. A
 * streamed reply must give the same bytes as the whole text. `random_value` builds values from a
 * seeded generator, so every run sees the same documents; it feeds both the round trip and the
 * large text in the streaming test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common_tools/cmd/reply_text.hpp"
#include "common_tools/format/pretty_json.hpp"
#include "json/pretty_writer.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"
#include "tools/reply_literal.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

namespace {

// Folds a result into one string: the pretty text, or "ERR " plus the error text, so one table can
// check successes and failures together.
std::string outcome(const std::string& text) {
  auto r = format::format_pretty_json(text);
  return r ? *r : "ERR " + r.error().text;
}

// The rows pin these rules. Integers stay exact while they fit u64 or i64, and one past either
// bound becomes a float. Floats always show a fraction or an exponent ("1e2" gives "100.0").
// 0.00001 stays plain but 0.000001 becomes 1e-6. Keys sort bytewise, so "A" and "B" come before
// "a". A repeated key keeps its later value. A raw tab inside a string is an error. 128 opening
// brackets hit the recursion limit at column 128.
TEST(PrettyJson, Layouts) {
  struct Row {
    std::string text, want;
  } rows[] = {
      {"5", "5"},
      {"-0", "-0.0"},
      {"1e2", "100.0"},
      {"1500", "1500"},
      {"1500.0", "1500.0"},
      {"12.50", "12.5"},
      {"0.00001", "0.00001"},
      {"0.000001", "1e-6"},
      {"0.001234", "0.001234"},
      {"1e16", "1e16"},
      {"1.5e-7", "1.5e-7"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "1.8446744073709552e19"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"-9223372036854775809", "-9.223372036854776e18"},
      {R"({"b":[1,2.50,{}],"a":"x"})", "{\n  \"a\": \"x\",\n  \"b\": [\n    1,\n    2.5,\n    {}\n  ]\n}"},
      {R"({"B":1,"a":2,"A":3})", "{\n  \"A\": 3,\n  \"B\": 1,\n  \"a\": 2\n}"},
      {R"({"k":1,"j":0,"k":2})", "{\n  \"j\": 0,\n  \"k\": 2\n}"},
      {R"({"a":[]})", "{\n  \"a\": []\n}"},
      {"[[]]", "[\n  []\n]"},
      {"\"\\u00e9/\\/\t\"", "ERR control character (\\u0000-\\u001F) found while parsing a string at line 1 column 11"},
      {R"("\u00e9\/\t\u0001\u007f\"\\\b\f\n\r")", "\"é/\\t\\u0001\x7f\\\"\\\\\\b\\f\\n\\r\""},
      {"", "ERR EOF while parsing a value at line 1 column 0"},
      {"[1 2]", "ERR expected `,` or `]` at line 1 column 4"},
      {"1 2", "ERR trailing characters at line 1 column 3"},
      {"1E400", "ERR number out of range at line 1 column 5"},
      {std::string(128, '['), "ERR recursion limit exceeded at line 1 column 128"},
  };
  for (const auto& r : rows) EXPECT_EQ(outcome(r.text), r.want) << r.text;
}

TEST(PrettyJson, DeepestNestingIsWritten) {
  // 127 levels, one fewer than the 128 refused in Layouts, so this is the deepest text that is
  // accepted.
  std::string text = std::string(127, '[') + std::string(127, ']');
  auto r = format::format_pretty_json(text);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->back(), ']');
  // With two spaces per level, the innermost empty array sits at depth 126, which is 252 spaces
  // in.
  EXPECT_NE(r->find(std::string(126 * 2, ' ') + "[]"), std::string::npos);
}

// Random documents: the pretty text reads back as the same value.
json::Value random_value(std::mt19937_64& rng, int depth) {
  // Past depth 4 only kinds 0 to 5 (scalars and strings) can come up, which bounds how deep a
  // value grows; shallower levels also allow arrays (6) and objects (7).
  std::uniform_int_distribution<int> kind(0, depth > 4 ? 5 : 7);
  switch (kind(rng)) {
    case 0: return json::Value(nullptr);
    case 1: return json::Value(rng() % 2 == 0);
    case 2: return json::Value(static_cast<std::uint64_t>(rng()));
    // `rng() >> 2` is below 2^62, so negating it and subtracting 1 always gives a negative value
    // in [-2^62, -1].
    case 3: return json::Value(-static_cast<std::int64_t>(rng() >> 2) - 1);
    case 4: {
      double d;
      // A raw 64-bit pattern read as a double reaches subnormals, huge exponents and negative
      // zero. NaN and infinities, which JSON cannot hold, are replaced by 0.5.
      std::uint64_t bits = rng();
      std::memcpy(&d, &bits, sizeof d);
      return json::Value(std::isfinite(d) ? d : 0.5);
    }
    case 5: {
      // Multi-byte UTF-8 of two, three and four bytes, characters that must be escaped, and a raw
      // control byte.
      static const char* pieces[] = {"a", "é", "中文", "\"", "\\", "\n", "\t", "\x01", "/", " ", "😀"};
      std::string s;
      for (int n = static_cast<int>(rng() % 6); n > 0; --n) s += pieces[rng() % std::size(pieces)];
      return json::Value(s);
    }
    case 6: {
      json::Array a;
      for (int n = static_cast<int>(rng() % 4); n > 0; --n) a.push_back(random_value(rng, depth + 1));
      return json::Value(std::move(a));
    }
    default: {
      std::string text = "{";
      for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
        if (text.size() > 1) text += ",";
        // Keys are single characters from 'A' to 'h' (40 choices), so repeats happen. The object
        // is built as text and parsed, so a repeat goes through the parser and keeps its later
        // value.
        json::write_string(text, std::string(1, static_cast<char>('A' + rng() % 40)));
        text += ":" + json::to_compact(random_value(rng, depth + 1));
      }
      return *json::parse(text + "}");
    }
  }
}

TEST(PrettyJson, RoundTripsGeneratedDocuments) {
  // Fixed seed: a failing document comes back the same on every run.
  std::mt19937_64 rng(7);
  for (int n = 0; n < 300; ++n) {
    json::Value v = random_value(rng, 0);
    std::string compact = json::to_compact(v);
    auto pretty = format::format_pretty_json(compact);
    ASSERT_TRUE(pretty) << pretty.error().text;
    auto back = json::parse(*pretty);
    ASSERT_TRUE(back) << *pretty;
    // Both sides are compared after a pass through the parser, not against `v` directly.
    EXPECT_EQ(json::to_compact(*back), json::to_compact(*json::parse(compact)));
    // The pretty text never ends in a newline.
    EXPECT_NE(pretty->back(), '\n');
  }
}

// The reply streams the text escaped as it writes it: the same bytes as the
// whole text escaped afterwards, in the reply text and in its literal, also
// across pieces and for every escape a source may write.
TEST(PrettyJson, StreamedReplyIsTheWholeTextEscaped) {
  std::vector<std::string> texts = {
      R"({"b":[1,2.50,{}],"a":"x"})",
      R"("\u00e9\/\t\u0001\u001f\u007f\"\\\b\f\n\r\ud83d\ude00 中")",
      R"({"k\"ey\n":"v\\","\u0041":[-0,1e40]})",
      R"([1.25e-300, -0.1, 123456789012345678901234567890, "\u0022\u005c"])",
  };
  std::string big = "[";
  std::mt19937_64 rng(11);
  while (big.size() < (300 << 10)) big += json::to_compact(random_value(rng, 0)) + ",";
  // `big` runs past 300 KiB (307200 bytes) so the reply must come in several pieces. Its trailing
  // comma is closed by a last string holding the escapes \n and \".
  texts.push_back(big + "\"\\n\\\"\"]");
  // One string over several pieces, in characters of every width: long runs, an escape after each.
  std::string one = "\"";
  for (int run = 0; run < 3; ++run) {
    // Each repeat is é (2 bytes), 中 (3) and 😀 (4), 9 bytes in all. 20000 repeats make 180000 bytes
    // per run, with an escape after each run.
    for (int k = 0; k < 20000; ++k) one += "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80";
    one += "\\n";
  }
  texts.push_back(one + "\"");
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 80));
    auto whole = format::format_pretty_json(text);
    auto streamed = format::format_pretty_json_reply(text);
    ASSERT_EQ(whole.has_value(), streamed.has_value());
    if (!whole) continue;
    // The expected reply wraps the finished text as one JSON value; the other is the streamed
    // reply itself.
    const cmd::ReplyText want = cmd::reply_text(0, json::Value(*whole));
    const cmd::ReplyText got = cmd::reply_text(0, std::move(*streamed));
    EXPECT_EQ(got.text(), want.text());
    std::string got_literal, want_literal;
    tools::write_reply_literal(got_literal, got);
    tools::write_reply_literal(want_literal, want);
    EXPECT_EQ(got_literal, want_literal);
    std::string pieces;
    std::size_t cut_in_a_character = 0;
    got.streamed.write([&](std::string_view p) {
      // A piece whose first byte is a UTF-8 continuation byte (10xxxxxx) means a cut fell inside a
      // multi-byte character.
      cut_in_a_character += !p.empty() && (static_cast<unsigned char>(p[0]) & 0xC0) == 0x80;
      pieces += p;
    });
    // Joined, the streamed pieces give the unescaped pretty text exactly.
    EXPECT_EQ(pieces, *whole);
    EXPECT_EQ(cut_in_a_character, 0u);
  }
}

}  // namespace
