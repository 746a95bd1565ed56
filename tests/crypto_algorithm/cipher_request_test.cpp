/*
 * Tests the readers for SM2 and SM4 encryption requests. A request can be an object matched by
 * field name or an array matched by position, and every kind of bad input has an exact error text.
 * The parse helper records a bad JSON literal as a test failure but still returns a value, so the
 * reader runs anyway. sm2_reason and sm4_reason reduce a read to either "read" or the error text,
 * which lets each table pair an input text with its reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "common_tools/crypto_algorithm/cipher_request.hpp"
#include "json/reader.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools::crypto_algorithm;

namespace {

// If parsing fails, EXPECT_TRUE records the failure and a default Value is returned instead.
json::Value parse(std::string_view text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v) << text;
  return v ? std::move(*v) : json::Value();
}

std::string sm2_reason(std::string_view text) {
  auto r = read_sm2_encrypt_request(parse(text));
  return r ? "read" : r.error().text;
}

std::string sm4_reason(std::string_view text) {
  auto r = read_sm4_encrypt_request(parse(text));
  return r ? "read" : r.error().text;
}

// The closing brace is left off so that tests can append more members and then close the object
// themselves.
constexpr const char* kSm4Ok =
    R"({"input_format":0,"output_format":1,"source_string":"s","key":"k","key_format":2,"sm4_algorithm_type":1)";

}  // namespace

TEST(CipherRequest, ReadsObjectAndArrayForms) {
  // The unknown keys "extra" and "iv_formatx" are skipped, since names must match exactly. The
  // expectations map format 0 to Hex, 1 to Base64 and 2 to Text, and SM4 type 1 to Ecb.
  auto r = read_sm4_encrypt_request(parse(std::string(kSm4Ok) + R"(,"extra":{"a":[1]},"iv_formatx":true})"));
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->input_format, DataFormat::Hex);
  EXPECT_EQ(r->output_format, DataFormat::Base64);
  EXPECT_EQ(r->key_format, DataFormat::Text);
  EXPECT_EQ(r->sm4_algorithm_type, Sm4Mode::Ecb);
  EXPECT_EQ(r->key, "k");
  EXPECT_FALSE(r->iv);
  EXPECT_FALSE(r->iv_format);

  // The eight elements are read by position: input 2, output 0, source "m", public key "pk", a
  // null private key, public key format 0, a null private key format, and type 1 (C1C3C2).
  auto a = read_sm2_encrypt_request(parse(R"([2,0,"m","pk",null,0,null,1])"));
  ASSERT_TRUE(a) << a.error().text;
  EXPECT_EQ(a->input_format, DataFormat::Text);
  EXPECT_EQ(a->source_string, "m");
  EXPECT_EQ(a->public_key, "pk");
  EXPECT_FALSE(a->private_key);
  EXPECT_EQ(a->public_key_format, DataFormat::Hex);
  EXPECT_FALSE(a->private_key_format);
  EXPECT_EQ(a->algorithm_type, Sm2CipherOrder::C1C3C2);

  // An explicit null for iv and iv_format reads the same as leaving them out.
  auto n = read_sm4_encrypt_request(parse(R"({"input_format":0,"output_format":0,"source_string":"","key":"",)"
                                          R"("key_format":0,"sm4_algorithm_type":0,"iv":null,"iv_format":null})"));
  ASSERT_TRUE(n);
  EXPECT_FALSE(n->iv);
}

TEST(CipherRequest, Sm4Reasons) {
  // Bad values are reported as the members are read, before any missing field. That is why
  // {"output_format":"1"} names its type error and not the absent input_format. In arrays, element
  // 7 (value 5) is checked before the extra ninth element, so the value error wins over the length
  // error.
  const std::pair<std::string, std::string> cases[] = {
      {"{}", "missing field `input_format`"},
      {R"({"input_format":9,"sm4_algorithm_type":7})", "invalid value: 9, expected one of: 0, 1, 2"},
      {R"({"input_format":9})", "invalid value: 9, expected one of: 0, 1, 2"},
      {R"({"input_format":0,"output_format":0,"source_string":""})", "missing field `key`"},
      {R"({"input_format":0,"output_format":0,"source_string":"","key":""})", "missing field `key_format`"},
      {R"({"input_format":0,"output_format":0,"source_string":"","key":"","key_format":0})",
       "missing field `sm4_algorithm_type`"},
      {std::string(kSm4Ok) + R"(,"key":null})", "invalid type: null, expected a string"},
      {R"({"output_format":"1"})", "invalid type: string \"1\", expected u8"},
      {R"({"output_format":1.0})", "invalid type: floating point `1`, expected u8"},
      {R"({"output_format":2.5})", "invalid type: floating point `2.5`, expected u8"},
      {R"({"output_format":256})", "invalid value: integer `256`, expected u8"},
      {R"({"output_format":-1})", "invalid value: integer `-1`, expected u8"},
      {R"({"output_format":true})", "invalid type: boolean `true`, expected u8"},
      {R"({"output_format":null})", "invalid type: null, expected u8"},
      {R"({"iv_format":[]})", "invalid type: sequence, expected u8"},
      {R"({"iv":5})", "invalid type: integer `5`, expected a string"},
      {R"({"sm4_algorithm_type":2})", "invalid value: 2, expected 0 or 1"},
      {R"({"sm4_algorithm_type":255})", "invalid value: 255, expected 0 or 1"},
      {R"([0,0,"","",null,0,null])", "invalid length 7, expected struct Sm4EncryptRequest with 8 elements"},
      {R"([0,0,"","",null,0,null,0,9])", "invalid length 9, expected fewer elements in array"},
      {R"([0,0,"","",null,0,null,5,9])", "invalid value: 5, expected 0 or 1"},
      {R"([0,0,"",null,null,0,null,0])", "invalid type: null, expected a string"},
      {R"("abc")", "invalid type: string \"abc\", expected struct Sm4EncryptRequest"},
      {"null", "invalid type: null, expected struct Sm4EncryptRequest"},
      {"3", "invalid type: integer `3`, expected struct Sm4EncryptRequest"},
  };
  for (const auto& [text, reason] : cases) EXPECT_EQ(sm4_reason(text), reason) << text;
}

TEST(CipherRequest, Sm2Reasons) {
  // The first bad member in the text wins: algorithm_type 7 comes before input_format 9, so it is
  // the one reported.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"algorithm_type":7,"input_format":9})", "invalid value: 7, expected 0 or 1"},
      {R"({"input_format":0,"output_format":0,"source_string":""})", "missing field `algorithm_type`"},
      {R"({"input_format":0,"output_format":0,"algorithm_type":0})", "missing field `source_string`"},
      {R"({"public_key_format":3})", "invalid value: 3, expected one of: 0, 1, 2"},
      {R"({"private_key":false})", "invalid type: boolean `false`, expected a string"},
      {"[]", "invalid length 0, expected struct Sm2EncryptRequest with 8 elements"},
      {R"("x\"y")", "invalid type: string \"x\\\"y\", expected struct Sm2EncryptRequest"},
      {"null", "invalid type: null, expected struct Sm2EncryptRequest"},
      {"{}", "missing field `input_format`"},
  };
  for (const auto& [text, reason] : cases) EXPECT_EQ(sm2_reason(text), reason) << text;
  // These four fields are enough. Both keys and their formats may be left out of the object.
  EXPECT_EQ(sm2_reason(R"({"input_format":0,"output_format":0,"source_string":"","algorithm_type":1})"), "read");
}

// An object built in code can hold the same key twice, and the reader rejects the repeated key as
// a duplicate.
TEST(CipherRequest, DuplicateFieldInBuiltObject) {
  json::Object o;
  o.push_back("input_format", json::Value(0));
  o.push_back("input_format", json::Value(1));
  EXPECT_EQ(read_sm2_encrypt_request(json::Value(std::move(o))).error().text, "duplicate field `input_format`");
}

// The returned number is the field's position: algorithm_type is 7 for SM2 and iv_format is 6 for
// SM4. Matching is case-sensitive, and "key" is not an SM2 field, so both give kIgnoredField.
TEST(CipherRequest, FieldNamesMatchExactly) {
  EXPECT_EQ(match_sm2_request_field("algorithm_type"), 7);
  EXPECT_EQ(match_sm4_request_field("iv_format"), 6);
  EXPECT_EQ(match_sm4_request_field("Key"), kIgnoredField);
  EXPECT_EQ(match_sm2_request_field("key"), kIgnoredField);
}
