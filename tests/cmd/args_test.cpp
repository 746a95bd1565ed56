/*
 * Tests how command arguments are read and how commands are dispatched. The checks cover how a
 * JSON value is described inside error texts, the integer and text-list argument kinds, and how
 * cmd::command wraps a body. Each dispatcher test builds a PageCall from a command name, the root
 * of the arguments, an optional state set and a ReplyHandle. Running it gives either a ReplyText
 * or an error text. A body's failure or exception still becomes a reply with response_code 1. A
 * bad argument or a missing state becomes an error instead.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "base/version.hpp"
#include "common_tools/cmd/args.hpp"
#include "common_tools/cmd/dispatcher.hpp"
#include "json/reader.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

namespace {

// Every input passed here is valid JSON, so the result is dereferenced without a check.
json::Value parse(std::string_view s) { return *json::parse(s); }

// Numbers that fit in u64 or i64 are described as integers. Anything beyond becomes floating
// point, printed rounded and without an exponent: 18446744073709551616 shows as
// 18446744073709552000. "-0" and "1.0" count as floating point too.
TEST(DescribeValue, EveryJsonKind) {
  struct Row {
    const char* json;
    const char* description;
  } rows[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"0", "integer `0`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"-9223372036854775808", "integer `-9223372036854775808`"},
      {"18446744073709551616", "floating point `18446744073709552000`"},
      {"-9223372036854775809", "floating point `-9223372036854776000`"},
      {"1.0", "floating point `1`"},
      {"2.5", "floating point `2.5`"},
      {"-0", "floating point `-0`"},
      {"1e-7", "floating point `0.0000001`"},
      {"123.456e1", "floating point `1234.56`"},
      {R"("a\"b\\c\nd\te\u0001")", R"(string "a\"b\\c\nd\te\u{1}")"},
      {R"("你")", R"(string "你")"},
      {"[1]", "sequence"},
      {"{}", "map"},
  };
  for (const auto& r : rows) EXPECT_EQ(json::describe_value(parse(r.json)), r.description) << r.json;
}

// An integer out of range reports "invalid value", while a float or string reports "invalid type".
// 9223372036854775808 is one past i64's maximum but still an integer, so both kinds say "invalid
// value".
TEST(ArgumentKinds, IntegerRanges) {
  struct Row {
    const char* json;
    const char* i32;  // empty when accepted
    const char* i64;
  } rows[] = {
      {"2147483647", "", ""},
      {"-2147483648", "", ""},
      {"2147483648", "invalid value: integer `2147483648`, expected i32", ""},
      {"-2147483649", "invalid value: integer `-2147483649`, expected i32", ""},
      {"9223372036854775808", "invalid value: integer `9223372036854775808`, expected i32",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {"1.0", "invalid type: floating point `1`, expected i32", "invalid type: floating point `1`, expected i64"},
      {"1e2", "invalid type: floating point `100`, expected i32", "invalid type: floating point `100`, expected i64"},
      {"\"1\"", "invalid type: string \"1\", expected i32", "invalid type: string \"1\", expected i64"},
  };
  for (const auto& r : rows) {
    json::Value a = parse(r.json), b = parse(r.json);
    auto x = cmd::arg::I32::read(a);
    auto y = cmd::arg::I64::read(b);
    EXPECT_EQ(x ? std::string() : x.error().text, r.i32) << r.json;
    EXPECT_EQ(y ? std::string() : y.error().text, r.i64) << r.json;
  }
}

// The error describes the first element that is not a string, here the integer 7. A map in place
// of the list is named as "map".
TEST(ArgumentKinds, OptionalTextListNamesTheBadElement) {
  json::Value v = parse(R"(["a", 7, "b"])");
  auto r = cmd::arg::OptionalTextList::read(v);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "invalid type: integer `7`, expected a string");
  json::Value m = parse("{}");
  EXPECT_EQ(cmd::arg::OptionalTextList::read(m).error().text, "invalid type: map, expected a sequence");
}

// A command reading its keys in order: the first failing key rejects the call.
TEST(Dispatcher, FirstFailingKeyRejects) {
  // The keys are read in the order given. With neither present, the error names sourceIndex, and
  // with only that one present it names dstMenuIndex.
  auto entry = cmd::command(
      "pair", [](std::int32_t a, std::int32_t b) -> base::Result<std::string> { return std::to_string(a + b); },
      cmd::arg::I32{"sourceIndex"}, cmd::arg::I32{"dstMenuIndex"});
  auto run = [&](std::string_view args) {
    auto doc = json::Document::read(args);
    // The ReplyHandle has empty callbacks because run returns the reply directly instead of
    // delivering it.
    cmd::PageCall call{"pair", doc->root(), nullptr, cmd::ReplyHandle({}, {})};
    return entry.run(call);
  };
  EXPECT_EQ(run("{}").error().text,
            "invalid args `sourceIndex` for command `pair`: command pair missing required key sourceIndex");
  EXPECT_EQ(run(R"({"sourceIndex":1})").error().text,
            "invalid args `dstMenuIndex` for command `pair`: command pair missing required key dstMenuIndex");
  // The body's string, 1 + -3 = -2, becomes response_msg with code 0.
  EXPECT_EQ(run(R"({"sourceIndex":1,"dstMenuIndex":-3})")->text(), R"({"response_code":0,"response_msg":"-2"})");
}

// A text argument reaches a body that takes a view as the received text
// itself, and one that takes a std::string as a copy; escaped texts decode.
TEST(Dispatcher, TextArgumentsInPlaceOrCopied) {
  std::vector<const char*> seen;
  auto by_view = cmd::command(
      "view",
      [&](std::string_view s) -> base::Result<std::string> {
        seen.push_back(s.data());
        return std::string(s);
      },
      cmd::arg::Text{"sourceString"});
  auto by_copy = cmd::command(
      "copy", [](const std::string& s) -> base::Result<std::string> { return s + "!"; },
      cmd::arg::Text{"sourceString"});
  std::string message = R"({"sourceString":"plain","other":1})";
  // The document is read in place over message. The unknown key "other" is ignored.
  auto doc = json::Document::read_in_place(message);
  cmd::PageCall call{"view", doc->root(), nullptr, cmd::ReplyHandle({}, {})};
  EXPECT_EQ(by_view.run(call)->text(), R"({"response_code":0,"response_msg":"plain"})");
  // The prefix {"sourceString":" is 17 characters long, so offset 17 is the 'p' of plain. The view
  // points into message itself rather than into a copy.
  EXPECT_EQ(seen.back(), message.data() + 17);
  EXPECT_EQ(by_copy.run(call)->text(), R"({"response_code":0,"response_msg":"plain!"})");

  // These texts contain an escape, so they must be decoded, and only the decoded content is
  // checked.
  auto escaped = json::Document::read(R"({"sourceString":"a\n你"})");
  cmd::PageCall decoded{"view", escaped->root(), nullptr, cmd::ReplyHandle({}, {})};
  EXPECT_EQ(by_view.run(decoded)->text(), R"({"response_code":0,"response_msg":"a\n你"})");
  EXPECT_EQ(by_copy.run(decoded)->text(), R"({"response_code":0,"response_msg":"a\n你!"})");
}

TEST(Dispatcher, FailureTextIsTheWholeMessage) {
  // A base::fail text becomes the whole response_msg with code 1. The newline is escaped as \n and
  // the non-ASCII character is kept as it is.
  auto entry = cmd::command("fails", []() -> base::Result<std::string> { return base::fail("line1\nline2 中"); });
  cmd::PageCall call{"fails", json::empty_object(), nullptr, cmd::ReplyHandle({}, {})};
  EXPECT_EQ(entry.run(call)->text(), "{\"response_code\":1,\"response_msg\":\"line1\\nline2 中\"}");
  // Even an empty failure text is still sent as the message, with code 1.
  auto empty = cmd::command("empty", []() -> base::Result<std::string> { return base::fail(""); });
  EXPECT_EQ(empty.run(call)->text(), R"({"response_code":1,"response_msg":""})");
}

// No runtime's own message ever becomes a reply text.
TEST(Dispatcher, AThrowingCommandRepliesWithAFixedText) {
  // Only bad_alloc and its subclass bad_array_new_length give the memory text. length_error, other
  // exceptions and a thrown int all give the fixed general text.
  const std::string out_of_memory = R"({"response_code":1,"response_msg":"not enough memory to complete the command"})";
  const std::string unexpected = R"({"response_code":1,"response_msg":"the command failed unexpectedly"})";
  struct Row {
    void (*raise)();
    const std::string& reply;
  } rows[] = {
      {[] { throw std::bad_alloc(); }, out_of_memory},
      {[] { throw std::bad_array_new_length(); }, out_of_memory},
      {[] { throw std::length_error("basic_string::_M_create"); }, unexpected},
      {[] { throw std::runtime_error("boom"); }, unexpected},
      {[] { throw 7; }, unexpected},
  };
  auto args = json::Document::read(R"({"r":1})");
  cmd::PageCall call{"throws", args->root(), nullptr, cmd::ReplyHandle({}, {})};
  for (const auto& r : rows) {
    // A new command is built for each row because the body captures the current row by reference.
    auto in_body = cmd::command("throws", [&]() -> base::Result<std::string> {
      r.raise();
      return std::string();
    });
    EXPECT_EQ(in_body.run(call)->text(), r.reply);
  }
  // Running out of memory while the arguments are read answers the same way.
  auto in_reading = cmd::command(
      "throws", [](int) -> base::Result<std::string> { return std::string(); },
      cmd::arg::Record<int>{"r", [](json::Value) -> base::Result<int> { throw std::bad_alloc(); }});
  EXPECT_EQ(in_reading.run(call)->text(), out_of_memory);
}

TEST(Dispatcher, ResolvesOnceWithTheReplyTextAsAString) {
  std::vector<std::string> seen;
  // dispatch_command delivers through the handle, not by return. The size check proves exactly one
  // callback ran, once.
  cmd::PageCall call{"get_about_version", json::empty_object(), nullptr,
                     cmd::ReplyHandle([&](const cmd::ReplyText& r) { seen.push_back("resolve:" + r.text()); },
                                      [&](const std::string& t) { seen.push_back("reject:" + t); })};
  cmd::dispatch_command(std::move(call));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::string(R"(resolve:{"response_code":0,"response_msg":")") + base::product::kVersion + "\"}");
}

// A command that takes a state is rejected, before it reads its arguments,
// when the call carries no state or not that one.
TEST(Dispatcher, RejectsACallWithoutItsState) {
  // Both a null state pointer and an empty state set are rejected. The arguments are an empty
  // object, so getting "state not managed" instead of a missing-key error shows the state check
  // comes first.
  const cmd::States none;
  for (const cmd::States* states : {static_cast<const cmd::States*>(nullptr), &none}) {
    cmd::PageCall call{"set_menu_index", json::empty_object(), states, cmd::ReplyHandle({}, {})};
    auto outcome = cmd::run_command(call);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().text, "state not managed");
  }
}

}  // namespace
