/*
 * Tests protocol::read_call_message, which splits one JSON call into cmd, callback, error and an
 * optional __service plus the remaining arguments. It also tests the helpers that read reply ids
 * and build the scripts sent back to the page. Arguments are read in place from the caller's
 * buffer, so the Read helper keeps that buffer alive beside the result. A refusal carries its text
 * and, when the call can still be settled, the failure id.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "json/reader.hpp"
#include "json/writer.hpp"
#include "protocol/call_message.hpp"

using namespace bren_vale;

namespace {

// The message buffer lives as long as the call read from it.
struct Read {
  // Declared before call so that it is built first, since call is read from it and its argument
  // text points into it.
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
  // cmd, callback and error are dropped and the rest kept. extra comes out before sourceString,
  // although the message lists them the other way round.
  EXPECT_EQ(json::to_compact(json::Value(m->service_args())), R"({"extra":[1],"sourceString":"x\ty"})");
  // A command reads its arguments where they stand, decoded in the buffer.
  std::string scratch;
  auto source = m->args().find("sourceString");
  ASSERT_TRUE(source);
  // The tab escape is decoded without touching scratch, and the returned text lies inside the
  // message buffer.
  EXPECT_EQ(source->text(scratch), "x\ty");
  EXPECT_TRUE(scratch.empty());
  EXPECT_GE(source->text(scratch).data(), r.buffer.data());
  EXPECT_LT(source->text(scratch).data(), r.buffer.data() + r.buffer.size());

  Read service(R"({"cmd":"open","callback":1,"error":2,"__service":"dialog","options":{}})");
  ASSERT_TRUE(service.call);
  EXPECT_EQ(service.call->service, "dialog");
  // __service is routing too, so it is left out of the service arguments.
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

// A refused call still settles through its failure function when only an id
// is too large for a double, or when the text is no JSON but still names
// both ids in its outer object.
TEST(CallMessage, RefusalsKeepTheFailureIdWhenTheCallCanSettle) {
  struct Case {
    const char* text;
    const char* why;  // the refusal's text begins so
    std::optional<std::uint64_t> error;
  };
  const char* lone = "unexpected end of hex escape at line 1 column ";
  // 9007199254740993 is 2^53 + 1, a whole number no double holds exactly. When only callback is
  // that large, the valid error 2 is kept; when error itself is too large, no id is kept.
  const Case cases[] = {
      {R"({"cmd":"a","callback":9007199254740993,"error":2})",
       "invalid value for field `callback`: expected an unsigned integer that a double holds exactly", 2},
      {R"({"cmd":"a","callback":18446744073709551615,"error":2})", "invalid value for field `callback`", 2},
      {R"({"cmd":"a","callback":1,"error":9007199254740993})", "invalid value for field `error`", std::nullopt},
      {R"({"cmd":"a","callback":9007199254740993,"error":9007199254740993})", "invalid value for field `error`",
       std::nullopt},
      {R"({"cmd":"a","callback":1,"error":2,"s":"\ud800"})", lone, 2},
      {R"( {"s":"\ud800", "cmd":"a", "callback" : 1 , "error" : 4294967295 })", lone, 4294967295u},
      {R"({"x":{"error":3},"s":"\"error\":4,\\","callback":1,"error":2,"t":"\udc00"})",
       "lone leading surrogate in hex escape", 2},
      {R"({"cmd":"a","callback":1,"error":2,"s":"\ud800)", "EOF while parsing a string", 2},
      {R"({"cmd":"a","error":2,"s":"\ud800"})", lone, std::nullopt},
      {R"({"cmd":"a","callback":1,"error":2,"error":3,"s":"\ud800"})", lone, std::nullopt},
      {R"({"cmd":"a","callback":1,"error":-2,"s":"\ud800"})", lone, std::nullopt},
      {R"({"cmd":"a","callback":1,"error":9007199254740993,"s":"\ud800"})", lone, std::nullopt},
      {R"({"cmd":"a","\u0063allback":1,"error":2,"s":"\ud800"})", lone, std::nullopt},
      {R"([{"cmd":"a","callback":1,"error":2,"s":"\ud800"}])", lone, std::nullopt},
      {R"({"cmd":"a","callback":1,"error":2x})", "", std::nullopt},
  };
  // Lone surrogates or a cut-off string still keep the outer error id, whatever the spacing or key
  // order, and a nested error key or an error-like string is passed over. A missing callback, a
  // repeated, negative or too large error, an escaped key name or an outer array leave no id; the
  // empty prefix accepts any text.
  for (const Case& c : cases) {
    std::string buffer = c.text;
    auto r = protocol::read_call_message(buffer);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().error, c.error) << c.text;
    EXPECT_TRUE(r.error().text.starts_with(c.why)) << c.text << ": " << r.error().text;
  }
  // 2^53 and 2^60 are both held exactly by a double, so both are accepted.
  std::string largest = R"({"cmd":"a","callback":9007199254740992,"error":1152921504606846976})";
  auto r = protocol::read_call_message(largest);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->callback, 9007199254740992u);
  EXPECT_EQ(r->error, 1152921504606846976u);
}

TEST(CallMessage, ReplyIdsAreWholeDecimalNumbersADoubleHolds) {
  // Only plain decimal digits whose value a double holds exactly are read, so 2^53 + 1 and 2^64 −
  // 1 are refused and 2^64 overflows. The empty text, signs, spaces, hex, fractions and exponents
  // give no id.
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {"0", 0},
      {"5", 5},
      {"4294967295", 4294967295u},
      {"9007199254740992", 9007199254740992u},
      {"1152921504606846976", 1152921504606846976u},
      {"9007199254740993", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"-5", std::nullopt},
      {"-", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5abc", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const auto& [text, id] : cases) EXPECT_EQ(protocol::read_reply_id(text), id) << '"' << text << '"';
}

TEST(CallMessage, ErrorLineIsOneStringLiteral) {
  // The quotes and the newline are escaped, so the whole message stays one JavaScript string
  // argument.
  EXPECT_EQ(protocol::json_error_script("bad \"x\"\n"), R"(console.error("JSON error: bad \"x\"\n");)");
}

TEST(ReplyScript, CallsThePageFunctionOrWarns) {
  // The value is a JSON string, so it is passed as one quoted, escaped argument to the function
  // found at window["_42"]. When that function is gone, a console warning is written instead.
  std::string s = protocol::reply_script(42, json::Value("{\"response_code\":0}"));
  EXPECT_EQ(s,
            R"((function(){var f=window["_42"];if(typeof f==="function"){f("{\"response_code\":0}");)"
            R"(}else{console.warn("[brenvale] callback id 42 not found: the page was reloaded while an operation )"
            R"(was still running");}})();)");
}
