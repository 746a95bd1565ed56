/*
 * Checks json::parse against two tables of texts: each text is parsed and its outcome, either the
 * value written back compactly or the error's text, must equal the row's string. The error rows
 * pin the wording and the place of each refusal, where the column counts the characters consumed
 * on the line so far: an empty text fails at column 0, and "[1 2]" fails at column 4, on the "2".
 * The value rows pin how numbers, duplicate keys, escapes and depth come out once read and written
 * again.
 */
#include <gtest/gtest.h>

#include <string>

#include "json/reader.hpp"
#include "json/writer.hpp"

using namespace bren_vale;

namespace {

// Folding success and failure into one string lets each row be checked with a single comparison,
// and a text that parses when an error was wanted shows its compact form in the failure message.
std::string outcome(std::string_view text) {
  auto v = json::parse(text);
  return v ? json::to_compact(*v) : v.error().text();
}

TEST(JsonReader, Errors) {
  struct Row {
    std::string text;
    std::string want;
  } rows[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"  \n ", "EOF while parsing a value at line 2 column 1"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"trux", "expected ident at line 1 column 4"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"@", "expected value at line 1 column 1"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\":1,2}", "key must be a string at line 1 column 8"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"01", "invalid number at line 1 column 2"},
      {"-x", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e", "invalid number at line 1 column 2"},
      {"1e+x", "invalid number at line 1 column 4"},
      {"1E400", "number out of range at line 1 column 5"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 7"},
      {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {std::string(128, '['), "recursion limit exceeded at line 1 column 128"},
      {"[\n1\n2]", "expected `,` or `]` at line 3 column 1"},
  };
  // Streaming the row's text labels which row failed, since every row shares this one assertion.
  for (const auto& r : rows) EXPECT_EQ(outcome(r.text), r.want) << r.text;
}

// Integers that fit u64 or i64 stay integers, while 2^64 turns into a float with an exponent; "-0"
// and "1e2" are written as floats. "1e-400" underflows to 0.0, whereas "1E400" in the error table
// is refused. Object keys come out in byte order ("A" < "B" < "a"), with the last "a" winning. 127
// nested lists are accepted, and 128 hit the recursion limit.
TEST(JsonReader, Values) {
  struct Row {
    std::string text;
    std::string want;
  } rows[] = {
      {" 5 ", "5"},
      {"-0", "-0.0"},
      {"1e2", "100.0"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "1.8446744073709552e19"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"1e-400", "0.0"},
      {R"({"B":1,"a":2,"A":3,"a":4})", R"({"A":3,"B":1,"a":4})"},
      {R"(["\u00e9\/\ud83d\ude00"])", "[\"é/😀\"]"},
      {std::string(127, '[') + std::string(127, ']'), std::string(127, '[') + std::string(127, ']')},
  };
  for (const auto& r : rows) EXPECT_EQ(outcome(r.text), r.want) << r.text;
}

}  // namespace
