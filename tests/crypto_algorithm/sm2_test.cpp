/*
 * Tests SM2 public-key encryption through the request-level sm2_encrypt and sm2_decrypt and the
 * lower-level helpers in sm2. Two helpers build requests with fixed text and hex formats, and the
 * tests then vary keys, key formats and the ciphertext order C1C2C3 or C1C3C2. The standard's
 * worked example with a fixed nonce and a ciphertext made by OpenSSL pin the exact output. Round
 * trips, tampering and error cases pin the checks and the order in which they run. A last group
 * captures the log output to fix which lines decryption writes.
 */
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/codec/hex.hpp"
#include "common_tools/crypto_algorithm/sm2_commands.hpp"
#include "log/log.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools::crypto_algorithm;

namespace {

// Dereferences the decode result unchecked, so it is fed only hex that the tests produced
// themselves.
std::string unhex(std::string_view h) { return *base::codec::hex_decode(h); }

// Encryption request: the message goes in as text and the ciphertext comes out as hex. Only the
// public key fields are set, and the order defaults to C1C3C2.
Sm2EncryptRequest encrypt_request(std::string message, std::string public_key, DataFormat key_format = DataFormat::Hex,
                                  Sm2CipherOrder order = Sm2CipherOrder::C1C3C2) {
  Sm2EncryptRequest r;
  r.input_format = DataFormat::Text;
  r.output_format = DataFormat::Hex;
  r.source_string = std::move(message);
  r.public_key = std::move(public_key);
  r.public_key_format = key_format;
  r.algorithm_type = order;
  return r;
}

// Decryption counterpart: hex ciphertext in, text out, with the private key. The order has no
// default, so every decrypt call states it.
Sm2EncryptRequest decrypt_request(std::string cipher_hex, std::string private_key, Sm2CipherOrder order,
                                  DataFormat key_format = DataFormat::Hex) {
  Sm2EncryptRequest r;
  r.input_format = DataFormat::Hex;
  r.output_format = DataFormat::Text;
  r.source_string = std::move(cipher_hex);
  r.private_key = std::move(private_key);
  r.private_key_format = key_format;
  r.algorithm_type = order;
  return r;
}

// A key pair and a C1C3C2 ciphertext of "hello sm2 interop" made by OpenSSL's own SM2.
constexpr const char* kOpenSslPrivate = "ca1e1c9130f8aeaf8e2cb3751bb84c1bdee5bb6efcc55a0a8f13e249971df6c9";
// Uncompressed point form: "04" then x and y of 32 bytes each, 130 hex digits in all.
constexpr const char* kOpenSslPublic =
    "0485a2d0736405d7a7d4b29f60e20aa957f5821421fcb331750f626493cd8ca40bc2669ce31a12efd32218040a8f0e00b3e602b3f807147fd62a"
    "2043aea786078c";
// Given in upper-case hex, so decryption input accepts either case.
constexpr const char* kOpenSslCipher =
    "0475563A597244657D0E7945740A006F7E264B6E130BFB264D35E8A6002FB01F264B5326ACFE4128CE83CCA77CAFACDB7DAA440DE366591CE08"
    "360DAC8B8F259C6889C32EE0214CB73D1D3346D405C9E10E7D5A00EE769F292387DE427B9D903724617929AC651290C6450685602F3E144F5";

}  // namespace

// The worked encryption example of GB/T 32918.4, on its own 256-bit test curve.
TEST(Sm2, StandardExampleWithFixedK) {
  // Builds a curve from six hex parameters instead of the default SM2 curve, so both
  // sm2_encrypt_with and sm2::decrypt run on the standard's test curve.
  auto curve = sm2::Curve::from_params("8542D69E4C044F18E8B92435BF6FF7DE457283915C45517D722EDB8B08F1DFC3",
                                       "787968B4FA32C3FD2417842E73BBFEFF2F3C848B6831D7E0EC65228B3937E498",
                                       "63E4C6D3B23B0C849CF84241484BFE48F61D59A5B16BA06E6E12D1DA27C5249A",
                                       "421DEBD61B62EAB6746434EBC3CC315E32220B3BADD50BDC4C4E6C147FEDD43D",
                                       "0680512BCBB42C07D47349D2153B70C4E5D7FDFCBFA36EA1A85841B9E46E09A2",
                                       "8542D69E4C044F18E8B92435BF6FF7DD297720630485628D5AE74EE7C32E79B7");
  ASSERT_TRUE(curve);
  // Bare x followed by y, 128 hex digits with no "04" prefix; PublicKeyForms shows that this form
  // is accepted.
  const std::string public_key =
      "435B39CCA8F3B508C1488AFC67BE491A0F7BA07E581A0E4849A5CF70628A7E0A"
      "75DDBA78F15FEECB4C7895E2C1CDF5FE01DEBB2CDBADF45399CCF77BBA076A42";
  // Replaces the random nonce. BN_hex2bn writes into the existing BIGNUM k and returns the number
  // of hex digits it read, so success means all 64 were parsed. The second argument is ignored.
  sm2::ScalarSource fixed_k = [](BIGNUM* k, const BIGNUM*) {
    BIGNUM* p = k;
    return BN_hex2bn(&p, "4C62EEFD6ECFC2B95B92FD6C3D9575148AFA17425546D49018E5388D49DD7B4F") == 64;
  };
  auto r = encrypt_request("encryption standard", public_key, DataFormat::Hex, Sm2CipherOrder::C1C2C3);
  auto c = sm2_encrypt_with(r, *curve, fixed_k);
  ASSERT_TRUE(c) << c.error().text;
  // The layout is C1 = 04‖x1‖y1 (first two lines, 65 bytes), then C2 of 19 bytes, the length of
  // "encryption standard", then C3 as the last 32 bytes. Output is lower-case hex.
  EXPECT_EQ(*c, "04245c26fb68b1ddddb12c4b6bf9f2b6d5fe60a383b0d18d1c4144abf17f6252e7"
                "76cb9264c2a7e88e52b19903fdc47378f605e36811f5c07423a24b84400f01b8"
                "650053a89b41c418b0c3aad00d886c00286467"
                "9c3d7360c30156fab7c80a0276712da9d8094a634b766d3a285e07480653426d");
  sm2::Bn d(nullptr);
  BIGNUM* raw = nullptr;
  // raw starts null, so BN_hex2bn allocates a new BIGNUM that reset then hands to d.
  BN_hex2bn(&raw, "1649AB77A00637BD5E2EFE283FBF353534AA7F7CB89463F208DDBC2920BB0DA0");
  d.reset(raw);
  // Works on the raw ciphertext bytes and the custom curve, bypassing the request formats.
  auto m = sm2::decrypt(*curve, d.get(), unhex(*c), Sm2CipherOrder::C1C2C3);
  ASSERT_TRUE(m);
  EXPECT_EQ(*m, "encryption standard");
}

TEST(Sm2, DecryptsOpenSslCiphertext) {
  auto m = sm2_decrypt(decrypt_request(kOpenSslCipher, kOpenSslPrivate, Sm2CipherOrder::C1C3C2));
  ASSERT_TRUE(m) << m.error().text;
  EXPECT_EQ(*m, "hello sm2 interop");
}

// Each key comes out as lower-case hex: the public key has 130 digits starting with 04, the
// private key 64 digits. Two calls give different private keys.
TEST(Sm2, KeyPairTexts) {
  auto a = get_sm2_keypair(), b = get_sm2_keypair();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->public_key.size(), 130u);
  EXPECT_TRUE(a->public_key.starts_with("04"));
  EXPECT_EQ(a->private_key.size(), 64u);
  EXPECT_EQ(a->public_key.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a->private_key, b->private_key);
  // The pair works together.
  auto c = sm2_encrypt(encrypt_request("pair", a->public_key));
  ASSERT_TRUE(c);
  auto m = sm2_decrypt(decrypt_request(*c, a->private_key, Sm2CipherOrder::C1C3C2));
  ASSERT_TRUE(m);
  EXPECT_EQ(*m, "pair");
}

TEST(Sm2, RoundTripBothOrdersAndTampering) {
  // 204 hex digits are 102 bytes: 65 for C1, 32 for C3 and 5 for C2 ("hello"), in either order.
  for (auto order : {Sm2CipherOrder::C1C2C3, Sm2CipherOrder::C1C3C2}) {
    auto c = sm2_encrypt(encrypt_request("hello", kOpenSslPublic, DataFormat::Hex, order));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->size(), 204u);
    EXPECT_TRUE(c->starts_with("04"));
    // A second encryption of the same message differs, so the nonce is not fixed.
    EXPECT_NE(*c, *sm2_encrypt(encrypt_request("hello", kOpenSslPublic, DataFormat::Hex, order)));
    auto m = sm2_decrypt(decrypt_request(*c, kOpenSslPrivate, order));
    ASSERT_TRUE(m) << m.error().text;
    EXPECT_EQ(*m, "hello");

    const auto other = order == Sm2CipherOrder::C1C2C3 ? Sm2CipherOrder::C1C3C2 : Sm2CipherOrder::C1C2C3;
    // The wrong order and a short wrong key "1234" (it parses, but as a different number) both end
    // in the same generic error text.
    EXPECT_EQ(sm2_decrypt(decrypt_request(*c, kOpenSslPrivate, other)).error().text, "sm2_encrypt_c1c3c2 error");
    EXPECT_EQ(sm2_decrypt(decrypt_request(*c, "1234", order)).error().text, "sm2_encrypt_c1c3c2 error");
    // One changed byte in the C2/C3 part, one in C1 (then off the curve or a wrong point).
    for (std::size_t pos : {130u, 200u, 10u}) {
      std::string t = *c;
      // Toggling between '0' and '1' always changes the digit, so the byte always changes.
      t[pos] = t[pos] == '0' ? '1' : '0';
      EXPECT_EQ(sm2_decrypt(decrypt_request(t, kOpenSslPrivate, order)).error().text, "sm2_encrypt_c1c3c2 error")
          << pos;
    }
    // The leading byte is not examined.
    std::string lead = *c;
    lead.replace(0, 2, "ff");
    EXPECT_EQ(*sm2_decrypt(decrypt_request(lead, kOpenSslPrivate, order)), "hello");
  }
}

TEST(Sm2, PublicKeyForms) {
  // bare drops the "04" prefix. Hex and Base64 are each tried with and without the prefix, and all
  // four must decrypt under the same private key.
  const std::string full = kOpenSslPublic, bare = full.substr(2);
  const std::string b64_full = "BIWi0HNkBden1LKfYOIKqVf1ghQh/LMxdQ9iZJPNjKQLwmac4xoS79MiGAQKjw4As+YCs/gHFH/WKiBDrqeGB4w=";
  const std::string b64_bare = "haLQc2QF16fUsp9g4gqpV/WCFCH8szF1D2Jkk82MpAvCZpzjGhLv0yIYBAqPDgCz5gKz+AcUf9YqIEOup4YHjA==";
  for (auto [text, fmt] : {std::pair{full, DataFormat::Hex}, {bare, DataFormat::Hex}, {b64_full, DataFormat::Base64},
                           {b64_bare, DataFormat::Base64}}) {
    auto c = sm2_encrypt(encrypt_request("x", text, fmt));
    ASSERT_TRUE(c) << text << ": " << c.error().text;
    EXPECT_EQ(*sm2_decrypt(decrypt_request(*c, kOpenSslPrivate, Sm2CipherOrder::C1C3C2)), "x") << text;
  }
}

// Each case changes one field of a valid request and expects the message of the first check that
// fails. The first case breaks both the key and the source, and the key wins, so here the key
// check precedes source decoding, unlike decryption. Sixty-two 'a' digits decode to 31 bytes,
// under the 32-byte minimum, and an empty message is rejected at the encryption step.
TEST(Sm2, EncryptFailures) {
  struct Case {
    Sm2EncryptRequest request;
    const char* text;
  };
  // Starts from a valid request, applies the change and returns the copy.
  auto with = [](auto change) {
    auto r = encrypt_request("msg", kOpenSslPublic);
    change(r);
    return r;
  };
  const Case cases[] = {
      {with([](auto& r) { r.public_key.reset(); r.input_format = DataFormat::Hex; }), "public_key is empty"},
      {with([](auto& r) { r.input_format = DataFormat::Hex; }), "Odd number of digits"},
      {with([](auto& r) { r.public_key_format.reset(); }), "public_key_format is empty"},
      {with([](auto& r) { r.public_key_format = DataFormat::Text; }), "public_key_format error"},
      {with([](auto& r) { r.public_key = "04zz"; }), "Invalid character 'z' at position 0"},
      {with([](auto& r) { r.public_key = ""; }), "public_key must hold at least 32 bytes"},
      {with([](auto& r) { r.public_key = std::string(62, 'a'); }), "public_key must hold at least 32 bytes"},
      // "0404" loses only its first "04": x then begins with 0x04 and the point is another one.
      {with([](auto& r) { r.public_key = "04" + std::string(kOpenSslPublic); }), "public_key is not a point on the curve"},
      {with([](auto& r) { r.public_key = "04" + std::string(128, '1'); }), "public_key is not a point on the curve"},
      // x alone: y = 0.
      {with([](auto& r) { r.public_key = std::string(kOpenSslPublic).substr(0, 66); }),
       "public_key is not a point on the curve"},
      {with([](auto& r) { r.source_string = ""; }), "sm2_encrypt_c1c3c2 error"},
  };
  for (const auto& c : cases) {
    auto got = sm2_encrypt(c.request);
    ASSERT_FALSE(got) << c.text;
    EXPECT_EQ(got.error().text, c.text);
  }
  // Text output of a ciphertext that is not UTF-8 (its C1 almost never is).
  auto r = encrypt_request("msg", kOpenSslPublic);
  r.output_format = DataFormat::Text;
  auto got = sm2_encrypt(r);
  // The ciphertext may by chance be valid UTF-8, so only a failure is checked, and then only its
  // message prefix.
  if (!got) {
    EXPECT_TRUE(got.error().text.starts_with("invalid utf-8") || got.error().text.starts_with("incomplete utf-8"));
  }
}

TEST(Sm2, DecryptFailuresAndKeyNumbers) {
  // A single ciphertext of "msg" serves every key case below.
  const std::string c = *sm2_encrypt(encrypt_request("msg", kOpenSslPublic));
  auto decrypt_with_key = [&](std::string key, DataFormat fmt = DataFormat::Hex) {
    return sm2_decrypt(decrypt_request(c, std::move(key), Sm2CipherOrder::C1C3C2, fmt));
  };
  const std::string d = kOpenSslPrivate;
  // The value the code rejects as a multiple of the curve order, next to 0.
  const std::string n = "FFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFF7203DF6B21C6052B53BBF40939D54123";
  // n + d, computed once with BN.
  BIGNUM *bn_n = nullptr, *bn_d = nullptr;
  // Computes n + d. BN_bn2hex returns upper-case hex in memory that OPENSSL_free releases, and
  // both BIGNUMs are freed after the copy.
  BN_hex2bn(&bn_n, n.c_str());
  BN_hex2bn(&bn_d, d.c_str());
  BN_add(bn_d, bn_d, bn_n);
  char* n_plus_d = BN_bn2hex(bn_d);
  const std::string n_plus_d_text = n_plus_d;
  OPENSSL_free(n_plus_d);
  BN_free(bn_n);
  BN_free(bn_d);

  // Accepted forms: a leading '+', '_' separators including a trailing one, leading zeros, and d +
  // n, which decrypts exactly like d.
  for (const std::string& ok : {d, "+" + d, d.substr(0, 10) + "_" + d.substr(10) + "_", "000" + d, n_plus_d_text})
    EXPECT_EQ(*decrypt_with_key(ok), "msg") << ok;
  // A Base64 private key is accepted as well.
  EXPECT_EQ(*decrypt_with_key("yh4ckTD4rq+OLLN1G7hMG97lu278xVoKjxPiSZcd9sk=", DataFormat::Base64), "msg");

  // A missing digit, whether the text is empty or a lone '+', gives the empty-string message. A
  // second '+', a leading '_', a non-hex digit and '-' are invalid digits, and 0 and n are refused
  // as multiples of the order.
  const std::pair<std::string, const char*> bad[] = {
      {"", "cannot parse integer from empty string"}, {"+", "cannot parse integer from empty string"},
      {"++1", "invalid digit found in string"},       {"_1", "invalid digit found in string"},
      {"12g4", "invalid digit found in string"},      {"-1", "invalid digit found in string"},
      {"0", "private_key is a multiple of the curve order"},
      {n, "private_key is a multiple of the curve order"},
  };
  for (const auto& [key, text] : bad) EXPECT_EQ(decrypt_with_key(key).error().text, text) << key;
  // Empty Base64 decodes to nothing and then fails integer parsing, and a bad Base64 byte fails
  // earlier, in decoding.
  EXPECT_EQ(decrypt_with_key("", DataFormat::Base64).error().text, "cannot parse integer from empty string");
  EXPECT_EQ(decrypt_with_key("QU!D", DataFormat::Base64).error().text, "Invalid byte 33, offset 2.");
  // Text is not an accepted private key format.
  EXPECT_EQ(decrypt_with_key(d, DataFormat::Text).error().text, "private_key_format error");

  auto r = decrypt_request("abc", d, Sm2CipherOrder::C1C3C2);
  r.private_key.reset();
  EXPECT_EQ(sm2_decrypt(r).error().text, "Odd number of digits");  // the source comes first
  r.source_string = c;
  // With a valid source, a missing key and then a missing key format are reported, in that order.
  EXPECT_EQ(sm2_decrypt(r).error().text, "private_key is empty");
  r.private_key = d;
  r.private_key_format.reset();
  EXPECT_EQ(sm2_decrypt(r).error().text, "private_key_format is empty");

  // Too short: 96 bytes, and 97 bytes with no C2.
  for (std::size_t bytes : {96u, 97u})
    EXPECT_EQ(sm2_decrypt(decrypt_request(c.substr(0, 2 * bytes), d, Sm2CipherOrder::C1C3C2)).error().text,
              "sm2_encrypt_c1c3c2 error");
}

// The plaintext bytes 00 FF 41 decrypt to text with the 0xFF replaced by U+FFFD, so decryption's
// text output is lossy. The expected 5 bytes are 0x00, EF BF BD and 'A'.
TEST(Sm2, LossyTextOutput) {
  auto r = encrypt_request("00ff41", kOpenSslPublic);
  r.input_format = DataFormat::Hex;
  const std::string c = *sm2_encrypt(r);
  EXPECT_EQ(*sm2_decrypt(decrypt_request(c, kOpenSslPrivate, Sm2CipherOrder::C1C3C2)), std::string("\0\xEF\xBF\xBD" "A", 5));
}

TEST(Sm2, KdfRunsItsCounterPastOneDigest) {
  // Longer than one digest block: the counter runs on, and prefixes agree.
  const std::string a = sm2::kdf("z", 100), b = sm2::kdf("z", 33);
  // With a 32-byte digest, 33 bytes take two counter rounds and 100 take four, and a length of 0
  // gives an empty result.
  EXPECT_EQ(a.size(), 100u);
  EXPECT_EQ(a.substr(0, 33), b);
  EXPECT_TRUE(sm2::kdf("z", 0).empty());
}

namespace {

// The messages of the log lines written while f runs.
template <class F>
std::vector<std::string> logged(F f) {
  // Redirects console logging to a temporary file while f runs, then restores stdout and reads the
  // file back.
  std::FILE* sink = std::tmpfile();
  log::set_console(sink);
  f();
  log::set_console(stdout);
  std::rewind(sink);
  std::vector<std::string> out;
  char line[512];
  while (std::fgets(line, sizeof line, sink)) {
    std::string s(line);
    EXPECT_NE(s.find("[INFO][bren_vale::common_tools::crypto_algorithm] "), std::string::npos) << s;
    // Keeps the text after the last "] ". The -3 drops those two characters and the trailing
    // newline, and fgets splits any line longer than 511 bytes.
    out.push_back(s.substr(s.rfind("] ") + 2, s.size() - s.rfind("] ") - 3));
  }
  std::fclose(sink);
  return out;
}

}  // namespace

// A successful decryption writes three lines in order, a key that fails to parse writes none, and
// the wrong order stops after the first. Encryption writes nothing.
TEST(Sm2, DecryptionLogLines) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(logged([] { (void)sm2_decrypt(decrypt_request(kOpenSslCipher, kOpenSslPrivate, Sm2CipherOrder::C1C3C2)); }),
            (Lines{"reach--", "reach4", "reach5"}));
  EXPECT_EQ(logged([] { (void)sm2_decrypt(decrypt_request(kOpenSslCipher, "xyz", Sm2CipherOrder::C1C3C2)); }), Lines{});
  EXPECT_EQ(logged([] { (void)sm2_decrypt(decrypt_request(kOpenSslCipher, kOpenSslPrivate, Sm2CipherOrder::C1C2C3)); }),
            Lines{"reach--"});
  EXPECT_EQ(logged([] { (void)sm2_encrypt(encrypt_request("m", kOpenSslPublic)); }), Lines{});
}
