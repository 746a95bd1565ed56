#include <gtest/gtest.h>

#include <string>

#include "json/reader.hpp"
#include "json/writer.hpp"
#include "protocol/call_message.hpp"

using namespace bren_vale;

namespace {

// The message buffer lives as long as the call read from it.
struct Read {
  std::string buffer;
  base::Result<protocol::CallMessage> call;
  explicit Read(std::string text) : buffer(std::move(text)), call(protocol::read_call_message(buffer)) {}
};

}  // namespace

TEST(CallMessage, SplitsRoutingKeysFromArguments) {
  Read r(R"({"sourceString":"x\ty","cmd":"base64_\u0065ncode","callback":12,"error":4294967295,"extra":[1]})");
  auto& m = r.call;
  ASSERT_TRUE(m) << m.error().text;
  EXPECT_EQ(m->cmd, "base64_encode");
  EXPECT_EQ(m->callback, 12u);
  EXPECT_EQ(m->error, 4294967295u);
  EXPECT_FALSE(m->service);
  EXPECT_EQ(json::to_compact(json::Value(m->service_args())), R"({"extra":[1],"sourceString":"x\ty"})");
  // A command reads its arguments where they stand, decoded in the buffer.
  std::string scratch;
  auto source = m->args().find("sourceString");
  ASSERT_TRUE(source);
  EXPECT_EQ(source->text(scratch), "x\ty");
  EXPECT_TRUE(scratch.empty());
  EXPECT_GE(source->text(scratch).data(), r.buffer.data());
  EXPECT_LT(source->text(scratch).data(), r.buffer.data() + r.buffer.size());

  Read service(R"({"cmd":"open","callback":1,"error":2,"__service":"dialog","options":{}})");
  ASSERT_TRUE(service.call);
  EXPECT_EQ(service.call->service, "dialog");
  EXPECT_EQ(json::to_compact(json::Value(service.call->service_args())), R"({"options":{}})");

  Read none(R"({"cmd":"get_about_version","callback":1,"error":2})");
  ASSERT_TRUE(none.call);
  EXPECT_TRUE(none.call->service_args().empty());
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
    Read r(c.text);
    ASSERT_FALSE(r.call) << c.text;
    EXPECT_EQ(r.call.error().text, c.why) << c.text;
  }
  // Keys with the same names deeper down are arguments, not repeats.
  EXPECT_TRUE(Read(R"({"cmd":"a","callback":1,"error":2,"x":{"cmd":"b","s":"\",\"cmd\":"}})").call);
}

TEST(CallMessage, ErrorLineIsOneStringLiteral) {
  EXPECT_EQ(protocol::json_error_script("bad \"x\"\n"), R"(console.error("JSON error: bad \"x\"\n");)");
}

TEST(ReplyScript, CallsThePageFunctionOrWarns) {
  std::string s = protocol::reply_script(42, json::Value("{\"response_code\":0}"));
  EXPECT_EQ(s,
            R"((function(){var f=window["_42"];if(typeof f==="function"){f("{\"response_code\":0}");)"
            R"(}else{console.warn("[brenvale] callback id 42 not found: the page was reloaded while an operation )"
            R"(was still running");}})();)");
}
