/*
 * Checks that read_call_message splits a JSON object into the routing fields cmd, callback, error
 * and the optional __service, and leaves every other top-level key in args. It also checks which
 * inputs are refused and the exact text of each refusal, and the JavaScript that json_error_script
 * and reply_script build. Every expectation compares a whole string, so a change in a message's
 * wording or in the generated script's spacing shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "common_tools/json/reader.hpp"
#include "common_tools/json/writer.hpp"
#include "shell/protocol/call_message.hpp"

using namespace bren_vale;
using shell::read_call_message;

TEST(CallMessage, SplitsRoutingKeysFromArguments) {
  auto m = read_call_message(R"({"sourceString":"x","cmd":"base64_encode","callback":12,"error":4294967295,"extra":[1]})");
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m->cmd, "base64_encode");
  EXPECT_EQ(m->callback, 12u);
  EXPECT_EQ(m->error, 4294967295u);
  EXPECT_FALSE(m->service);
  // args comes back without any routing key, and with its keys in a different order from the
  // input: extra before sourceString.
  EXPECT_EQ(json::to_compact(json::Value(m->args)), R"({"extra":[1],"sourceString":"x"})");

  auto service = read_call_message(R"({"cmd":"open","callback":1,"error":2,"__service":"dialog","options":{}})");
  ASSERT_TRUE(service);
  EXPECT_EQ(service->service, "dialog");
  EXPECT_EQ(json::to_compact(json::Value(service->args)), R"({"options":{}})");

  auto none = read_call_message(R"({"cmd":"get_about_version","callback":1,"error":2})");
  ASSERT_TRUE(none);
  // A message holding only the three required keys is accepted with an empty args, not refused.
  EXPECT_TRUE(none->args.empty());
}

TEST(CallMessage, RefusesMessagesThatAreNotOneCall) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"not json", "expected ident at line 1 column 2"},
      {"[1]", "expected a JSON object"},
      {R"({"callback":1,"error":2})", "missing field `cmd`"},
      {R"({"cmd":7,"callback":1,"error":2})", "invalid type for field `cmd`: expected a string"},
      {R"({"cmd":"a","error":2})", "missing field `callback`"},
      {R"({"cmd":"a","callback":-1,"error":2})", "invalid type for field `callback`: expected an unsigned integer"},
      {R"({"cmd":"a","callback":1.5,"error":2})", "invalid type for field `callback`: expected an unsigned integer"},
      {R"({"cmd":"a","callback":1})", "missing field `error`"},
      {R"({"cmd":"a","callback":1,"error":"2"})", "invalid type for field `error`: expected an unsigned integer"},
      {R"({"cmd":"a","callback":1,"error":2,"__service":3})", "invalid type for field `__service`: expected a string"},
      {R"({"cmd":"a","callback":1,"error":2,"cmd":"b"})", "duplicate field `cmd`"},
      {R"({"cmd":"a","callback":1,"error":2,"\u0065rror":3})", "duplicate field `error`"},
  };
  for (const Case& c : cases) {
    auto m = read_call_message(c.text);
    // ASSERT ends the loop at the first accepted case, so m.error() below is only read on a failed
    // result.
    ASSERT_FALSE(m) << c.text;
    EXPECT_EQ(m.error(), c.why) << c.text;
  }
  // Keys with the same names deeper down are arguments, not repeats.
  EXPECT_TRUE(read_call_message(R"({"cmd":"a","callback":1,"error":2,"x":{"cmd":"b","s":"\",\"cmd\":"}})"));
}

TEST(CallMessage, ErrorLineIsOneStringLiteral) {
  // The message's quotes and newline are escaped, so the whole line stays one JavaScript string
  // literal.
  EXPECT_EQ(shell::json_error_script("bad \"x\"\n"), R"(console.error("JSON error: bad \"x\"\n");)");
}

TEST(ReplyScript, CallsThePageFunctionOrWarns) {
  // The reply looks up window["_" + id] and warns instead of calling when the page no longer has
  // that function.
  std::string s = shell::reply_script(42, json::Value("{\"response_code\":0}"));
  EXPECT_EQ(s,
            R"((function(){var f=window["_42"];if(typeof f==="function"){f("{\"response_code\":0}");)"
            R"(}else{console.warn("[brenvale] callback id 42 not found: the page was reloaded while an operation )"
            R"(was still running");}})();)");
}

TEST(ReplyScript, LargeContainersPassThroughJsonParse) {
  std::string big(10240, 'a');
  // Compact form adds two quotes and two brackets to the 10235 characters, giving 10239 bytes,
  // which still takes the plain-literal path; 10240 characters (10244 bytes) switch to JSON.parse,
  // so the limit lies between those sizes.
  json::Array small_array{json::Value(std::string(10235, 'a'))};  // ["aaa…"] is 10239 bytes
  EXPECT_EQ(shell::reply_script(1, json::Value(small_array)).find("JSON.parse"), std::string::npos);
  json::Array over{json::Value(std::string(10240, 'a'))};
  EXPECT_NE(shell::reply_script(1, json::Value(over)).find("f(JSON.parse('[\""), std::string::npos);
  // A long string stays a plain literal.
  EXPECT_EQ(shell::reply_script(1, json::Value(big)).find("JSON.parse"), std::string::npos);

  // Quotes and backslashes survive the single-quoted literal.
  json::Array tricky{json::Value(std::string(10240, 'x') + "it's \\ \"q\"")};
  std::string s = shell::reply_script(1, json::Value(tricky));
  EXPECT_NE(s.find(R"(it\'s \\\\ \\"q\\")"), std::string::npos);
}
