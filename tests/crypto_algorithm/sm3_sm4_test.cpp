/*
 * Tests SM3 hashing and SM4 encryption in CBC and ECB modes through the request commands.
 * sm4_encrypt returns a streamed reply, which the encrypt helper writes into one string while
 * checking the reply's stated size, and sm4_decrypt returns its text directly. Results are checked
 * against the standard vectors and against OpenSSL's EVP SM4 at lengths around the 16-byte block
 * and around the 48 KiB pieces of output. Error cases fix the order of the checks and their exact
 * messages.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <functional>
#include <memory>
#include <string>

#include "base/codec/base64.hpp"
#include "base/codec/hex.hpp"
#include "common_tools/crypto_algorithm/sm3_sm4_commands.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools::crypto_algorithm;

namespace {

// A 16-byte key as 32 hex digits, which also serves as the plaintext of the standard vector.
constexpr const char* kKey = "0123456789abcdeffedcba9876543210";
// IV 00..0f, used only in CBC.
constexpr const char* kIv = "000102030405060708090a0b0c0d0e0f";

// Every request carries the hex key and IV, so each test sets only what it varies.
Sm4EncryptRequest request(std::string source, DataFormat in, DataFormat out, Sm4Mode mode) {
  Sm4EncryptRequest r;
  r.input_format = in;
  r.output_format = out;
  r.source_string = std::move(source);
  r.key = kKey;
  r.key_format = DataFormat::Hex;
  r.iv = kIv;
  r.iv_format = DataFormat::Hex;
  r.sm4_algorithm_type = mode;
  return r;
}

// The reply text of sm4_encrypt, written out whole.
base::Result<std::string> encrypt(Sm4EncryptRequest r) {
  // Collects the streamed pieces into one string and checks that their total matches the size the
  // reply announced.
  auto streamed = sm4_encrypt(std::move(r));
  if (!streamed) return std::unexpected(std::move(streamed.error()));
  std::string text;
  streamed->write([&](std::string_view piece) { text += piece; });
  EXPECT_EQ(text.size(), streamed->size);
  return text;
}

// Unlike decoded in the format tests, an error here has no prefix: only successes get "ok:".
std::string error_of(const base::Result<std::string>& r) { return r ? "ok:" + *r : r.error().text; }

// OpenSSL's one-shot SM4 with its own PKCS#7 padding, as an outside reference.
std::string openssl_sm4(Sm4Mode mode, const std::string& plain) {
  // Both modes get the same key and IV, and ECB does not use the IV.
  const std::string key = *base::codec::hex_decode(kKey), iv = *base::codec::hex_decode(kIv);
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, mode == Sm4Mode::Cbc ? "SM4-CBC" : "SM4-ECB", nullptr);
  // PKCS#7 adds 1 to 16 bytes, so plain.size() + 16 always fits, and the result is cut to n + m.
  std::string out(plain.size() + 16, '\0');
  int n = 0, m = 0;
  const bool ok = EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                     reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
                  EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                                    reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) == 1 &&
                  EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &m) == 1;
  // The fetched cipher is freed whether or not the calls succeeded.
  EVP_CIPHER_free(cipher);
  if (!ok) return "openssl failed";
  out.resize(static_cast<std::size_t>(n + m));
  return out;
}

}  // namespace

TEST(Sm3, StandardVectors) {
  // The standard vectors are "abc", 64 bytes of "abcd" and the empty string, with output in
  // upper-case hex.
  EXPECT_EQ(*sm3_encrypt("abc"), "66C7F0F462EEEDD9D1F2D46BDC10E4E24167C4875CF2F7A2297DA02B8F4BA8E0");
  std::string abcd;
  for (int i = 0; i < 16; ++i) abcd += "abcd";
  EXPECT_EQ(*sm3_encrypt(abcd), "DEBE9FF92275B8A138604889C18E5A4D6FDB70E5387E5765293DCBA39C0C5732");
  EXPECT_EQ(*sm3_encrypt(""), "1AB21D8355CFA17F8E61194831E81A8F22BEC8C728FEFB747ED035EB5082AA2B");
}

TEST(Sm4, StandardVectorInEcb) {
  // The key as hex plaintext is one block, and padding adds a second, giving 64 hex digits. The
  // first 32 are the standard ciphertext.
  auto c = encrypt(request(kKey, DataFormat::Hex, DataFormat::Hex, Sm4Mode::Ecb));
  ASSERT_TRUE(c) << c.error().text;
  ASSERT_EQ(c->size(), 64u);
  EXPECT_EQ(c->substr(0, 32), "681edf34d206965e86b3e94f536e4246");
}

TEST(Sm4, PaddingLengthsAndModes) {
  for (auto mode : {Sm4Mode::Cbc, Sm4Mode::Ecb}) {
    // Padding is always added: 0 and 15 bytes become one block (32 hex digits), and 16 bytes
    // become two.
    EXPECT_EQ(encrypt(request("", DataFormat::Text, DataFormat::Hex, mode))->size(), 32u);
    EXPECT_EQ(encrypt(request(std::string(15, 'a'), DataFormat::Text, DataFormat::Hex, mode))->size(), 32u);
    EXPECT_EQ(encrypt(request(std::string(16, 'a'), DataFormat::Text, DataFormat::Hex, mode))->size(), 64u);
  }
  const std::string two_blocks(32, 'q');
  const std::string ecb = *encrypt(request(two_blocks, DataFormat::Text, DataFormat::Hex, Sm4Mode::Ecb));
  const std::string cbc = *encrypt(request(two_blocks, DataFormat::Text, DataFormat::Hex, Sm4Mode::Cbc));
  // ECB encrypts equal blocks to equal output, while CBC chains each block to the one before, so
  // they differ.
  EXPECT_EQ(ecb.substr(0, 32), ecb.substr(32, 32));
  EXPECT_NE(cbc.substr(0, 32), cbc.substr(32, 32));
  // CBC agrees with OpenSSL's own sm4-cbc: the first block of the standard vector under iv 0..f.
  auto first = encrypt(request(kKey, DataFormat::Hex, DataFormat::Hex, Sm4Mode::Cbc));
  EXPECT_EQ(first->substr(0, 32), "a9a268883a336315bac0c9c9ff350ab1");
}

// Lengths around the block and around the pieces in which the ciphertext is
// turned into text, in both modes and both text forms, against OpenSSL.
TEST(Sm4, AgreesWithOpenSslAtEveryLengthAndForm) {
  // 48 KiB = 49152 bytes. The lengths sit around 0, the block size and one, two and three pieces.
  constexpr std::size_t kPiece = 48 << 10;
  const std::size_t lengths[] = {0, 1, 2, 3, 15, 16, 17, 31, 32, 33, 47, 48, 49, 1000,
                                 kPiece - 17, kPiece - 16, kPiece - 15, kPiece - 1, kPiece, kPiece + 1, kPiece + 16,
                                 2 * kPiece + 5, 3 * kPiece - 16};
  for (auto mode : {Sm4Mode::Cbc, Sm4Mode::Ecb})
    for (std::size_t length : lengths) {
      std::string plain(length, '\0');
      // A repeating pattern of letters that varies block to block: i=0 gives 'a', i=1 gives 'h',
      // and i/61 shifts the phase as the text runs on.
      for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<char>('a' + (i * 7 + i / 61) % 26);
      const std::string want = openssl_sm4(mode, plain);
      const std::string hex = *encrypt(request(plain, DataFormat::Text, DataFormat::Hex, mode));
      const std::string b64 = *encrypt(request(plain, DataFormat::Text, DataFormat::Base64, mode));
      // Compared whole but reported by length only: the texts run to 200 KB.
      ASSERT_TRUE(hex == base::codec::hex_encode(want)) << "hex, length " << length;
      ASSERT_TRUE(b64 == base::codec::base64_encode(want)) << "base64, length " << length;
      // Decrypting the Base64 output must return the original plaintext.
      ASSERT_TRUE(error_of(sm4_decrypt(request(b64, DataFormat::Base64, DataFormat::Text, mode))) == "ok:" + plain)
          << "round trip, length " << length;
    }
}

TEST(Sm4, RoundTrips) {
  // Includes multi-byte UTF-8 and runs past one block.
  const std::string message = "SM4 round trip, 中文 too, longer than a block.";
  for (auto mode : {Sm4Mode::Cbc, Sm4Mode::Ecb})
    for (auto out : {DataFormat::Hex, DataFormat::Base64}) {
      auto c = encrypt(request(message, DataFormat::Text, out, mode));
      ASSERT_TRUE(c);
      auto m = sm4_decrypt(request(*c, out, DataFormat::Text, mode));
      ASSERT_TRUE(m) << m.error().text;
      EXPECT_EQ(*m, message);
    }
  // Key and IV in Base64 and text forms.
  auto r = request("hi", DataFormat::Text, DataFormat::Base64, Sm4Mode::Cbc);
  // The key in Base64 and the IV as 16 ASCII characters of text.
  r.key = "ASNFZ4mrze/+3LqYdlQyEA==";
  r.key_format = DataFormat::Base64;
  r.iv = "sixteen byte iv!";
  r.iv_format = DataFormat::Text;
  auto c = encrypt(r);
  ASSERT_TRUE(c);
  // The same request, with its Base64 key and text IV, is reused for decryption.
  r.source_string = *c;
  r.input_format = DataFormat::Base64;
  r.output_format = DataFormat::Text;
  EXPECT_EQ(error_of(sm4_decrypt(r)), "ok:hi");
}

// In CBC decryption each block after the first is XORed with the previous ciphertext block, not
// the IV, so a wrong IV changes only the first 16 bytes (32 hex digits) of the 80.
TEST(Sm4, WrongIvGarblesOnlyTheFirstBlock) {
  const std::string plain(80, 'p');
  auto c = encrypt(request(plain, DataFormat::Text, DataFormat::Hex, Sm4Mode::Cbc));
  ASSERT_TRUE(c) << c.error().text;
  auto r = request(*c, DataFormat::Hex, DataFormat::Hex, Sm4Mode::Cbc);
  r.iv = "ffffffffffffffffffffffffffffffff";
  auto m = sm4_decrypt(r);
  ASSERT_TRUE(m);
  const std::string want = base::codec::hex_encode(plain);
  EXPECT_NE(m->substr(0, 32), want.substr(0, 32));
  EXPECT_EQ(m->substr(32), want.substr(32));
}

// Each case alters a valid request. The first failing check runs in this order: source decoding,
// key decoding, key length, IV presence, IV decoding, IV length, then output format. Key length
// counts bytes: "0123456789abcd中" is 14 + 3 = 17 bytes.
TEST(Sm4, EncryptCheckOrder) {
  auto base = [] { return request("hi", DataFormat::Text, DataFormat::Hex, Sm4Mode::Cbc); };
  const std::pair<std::function<void(Sm4EncryptRequest&)>, const char*> cases[] = {
      {[](auto& r) { r.input_format = DataFormat::Hex; r.source_string = "abc"; r.key = "x"; }, "Odd number of digits"},
      {[](auto& r) { r.key = "0g"; }, "Invalid character 'g' at position 1"},
      {[](auto& r) { r.key = "0123456789abcde"; r.key_format = DataFormat::Text; }, "key length must be 16"},
      {[](auto& r) { r.key = "0123456789abcd中"; r.key_format = DataFormat::Text; }, "key length must be 16"},
      {[](auto& r) { r.key = "00"; r.output_format = DataFormat::Text; }, "key length must be 16"},
      {[](auto& r) { r.iv.reset(); }, "iv is required"},
      {[](auto& r) { r.iv_format.reset(); }, "iv is required"},
      {[](auto& r) { r.iv = "QUI"; r.iv_format = DataFormat::Base64; }, "Invalid padding"},
      {[](auto& r) { r.iv = "0001020304050607"; }, "iv length must be 16"},
      {[](auto& r) { r.output_format = DataFormat::Text; }, "output format must be hex or base64"},
  };
  for (const auto& [change, text] : cases) {
    auto r = base();
    change(r);
    EXPECT_EQ(error_of(encrypt(r)), text) << text;
  }
  // ECB ignores the IV fields altogether.
  auto r = base();
  // Without an IV check, ECB still pads a 3-byte text to one block of 32 hex digits.
  r.sm4_algorithm_type = Sm4Mode::Ecb;
  r.iv_format.reset();
  r.iv = "bad";
  EXPECT_TRUE(encrypt(r));
  EXPECT_EQ(encrypt(request("abc", DataFormat::Text, DataFormat::Hex, Sm4Mode::Ecb))->size(), 32u);
}

// For decryption, a text source is refused before anything else. An 8-byte IV passes the checks
// and fails only at the cipher step with the generic message, as do an empty source and 20 bytes,
// which are not a whole number of blocks. ECB uses its own wording.
TEST(Sm4, DecryptCheckOrderAndGuardedStep) {
  const auto encrypted = encrypt(request("hello", DataFormat::Text, DataFormat::Hex, Sm4Mode::Cbc));
  ASSERT_TRUE(encrypted) << encrypted.error().text;
  const std::string c = *encrypted;
  auto base = [&] { return request(c, DataFormat::Hex, DataFormat::Text, Sm4Mode::Cbc); };
  const std::pair<std::function<void(Sm4EncryptRequest&)>, const char*> cases[] = {
      {[](auto& r) { r.input_format = DataFormat::Text; r.key = ""; r.source_string = "!"; },
       "source string must be hex or base64"},
      {[](auto& r) { r.source_string = "abc"; r.key = ""; }, "Odd number of digits"},
      {[](auto& r) { r.key = "abc"; }, "Odd number of digits"},
      {[](auto& r) { r.key = "00"; }, "key length must be 16"},
      {[](auto& r) { r.iv.reset(); }, "iv is required"},
      {[](auto& r) { r.iv_format.reset(); }, "iv is required"},
      {[](auto& r) { r.iv = "0g"; }, "Invalid character 'g' at position 1"},
      {[](auto& r) { r.iv = "0001020304050607"; }, "sm4 cbc decrypt error,error is Any { .. }"},
      {[](auto& r) { r.source_string = ""; }, "sm4 cbc decrypt error,error is Any { .. }"},
      {[](auto& r) { r.source_string = std::string(40, 'a'); }, "sm4 cbc decrypt error,error is Any { .. }"},
      {[](auto& r) { r.sm4_algorithm_type = Sm4Mode::Ecb; r.source_string = ""; },
       "sm4 ecb decrypt error,the error is Any { .. }"},
      {[](auto& r) { r.sm4_algorithm_type = Sm4Mode::Ecb; r.source_string = std::string(40, 'a'); },
       "sm4 ecb decrypt error,the error is Any { .. }"},
  };
  for (const auto& [change, text] : cases) {
    auto r = base();
    change(r);
    EXPECT_EQ(error_of(sm4_decrypt(r)), text) << text;
  }
  // A plaintext byte 0xFF is not UTF-8.
  const std::string ff = *encrypt(request("ff", DataFormat::Hex, DataFormat::Hex, Sm4Mode::Ecb));
  EXPECT_EQ(error_of(sm4_decrypt(request(ff, DataFormat::Hex, DataFormat::Text, Sm4Mode::Ecb))),
            "invalid utf-8 sequence of 1 bytes from index 0");
  // A wrong key almost always breaks the padding.
  auto r = base();
  // The test accepts all three outcomes: a padding failure, bytes that are not UTF-8, or a rare
  // success.
  r.key = "ffeeddccbbaa99887766554433221100";
  const std::string got = error_of(sm4_decrypt(r));
  EXPECT_TRUE(got == "sm4 cbc decrypt error,error is Any { .. }" || got.starts_with("invalid utf-8") ||
              got.starts_with("ok:"));
}
