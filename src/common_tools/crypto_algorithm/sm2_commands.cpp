/*
 * Runs the SM2 commands on top of the request records: key-pair generation, encryption and
 * decryption. Each handler decodes the texts by DataFormat and checks the key fields in a fixed
 * order, which decides the error text the caller sees. It then turns the key into a curve point or
 * scalar, calls into sm2 inside a try block, and encodes the result. Failures in sm2::encrypt and
 * sm2::decrypt, whether thrown or returned, surface as kGuarded.
 */
#include "common_tools/crypto_algorithm/sm2_commands.hpp"

#include <openssl/crypto.h>

#include "base/codec/hex.hpp"
#include "common_tools/crypto_algorithm/data_format.hpp"
#include "common_tools/crypto_algorithm/wipe.hpp"
#include "log/log.hpp"

namespace bren_vale::common_tools::crypto_algorithm {

namespace {

// One text for both guarded steps, "encrypt" in decryption too, kept on purpose: the SM2 tab shows it in its toast.
constexpr const char* kGuarded = "sm2_encrypt_c1c3c2 error";

// The decryption's progress marks in the log. They read like leftovers but are
// kept on purpose: the log has always shown them, and tests look for them.
constexpr std::string_view kKeyReadMark = "reach--";
constexpr std::string_view kDecryptedMark = "reach4";
constexpr std::string_view kEncodedMark = "reach5";

// The public key bytes without one leading 0x04, as x (32 bytes) || y (the rest).
base::Result<std::string> read_public_key_bytes(std::string_view text, DataFormat format) {
  // Hex strips the text prefix "04" before decoding, while Base64 strips a 0x04 byte after
  // decoding. Any format other than Hex takes the Base64 path, and "04" followed by 128 hex digits
  // gives 64 bytes.
  if (format == DataFormat::Hex) return base::codec::hex_decode(text.starts_with("04") ? text.substr(2) : text);
  auto bytes = decode_by_format(text, DataFormat::Base64);
  if (bytes && !bytes->empty() && (*bytes)[0] == '\x04') bytes->erase(0, 1);
  return bytes;
}

}  // namespace

namespace sm2 {
// Serialises as a two-element array, public key first and private key second.
json::Value to_json(const KeyPairText& keys) { return json::Array{json::Value(keys.public_key), json::Value(keys.private_key)}; }
}  // namespace sm2

// generate_key_pair reports failure by throwing, and this wrapper does not catch it.
base::Result<sm2::KeyPairText> get_sm2_keypair() { return sm2::generate_key_pair(sm2::Curve::recommended()); }

// The two texts read like a standard library's integer parser but are kept on purpose: the SM2 tab shows them.
base::Result<sm2::Bn> parse_private_key_number(std::string_view s) {
  // One leading '+' is dropped; a second one stays and fails the digit check.
  if (s.starts_with('+') && !s.substr(1).starts_with('+')) s.remove_prefix(1);
  if (s.empty()) return std::unexpected(std::string("cannot parse integer from empty string"));
  if (s.front() == '_') return std::unexpected(std::string("invalid digit found in string"));
  std::string digits;
  WipeOnExit wipe(digits);
  digits.reserve(s.size() + 1);
  // Underscores after the first character are skipped and every other character must be a hex
  // digit, so "+ab_cd" reads as abcd.
  for (char c : s) {
    if (c == '_') continue;
    if (base::codec::hex_digit_value(c) < 0) return std::unexpected(std::string("invalid digit found in string"));
    digits.push_back(c);
  }
  BIGNUM* b = nullptr;
  // digits holds only hex digits, so a returned count that differs from its length marks a failed
  // parse.
  if (BN_hex2bn(&b, digits.c_str()) != static_cast<int>(digits.size())) {
    BN_clear_free(b);
    return std::unexpected(std::string("invalid digit found in string"));
  }
  return sm2::Bn(b);
}

base::Result<std::string> sm2_encrypt_with(Sm2EncryptRequest r, const sm2::Curve& curve,
                                           const sm2::ScalarSource& k_source) {
  if (!r.public_key) return base::fail("public_key is empty");
  auto message = decode_by_format(r.source_string, r.input_format);
  if (!message) return std::unexpected(std::move(message.error()));
  WipeOnExit wipe_message(*message);
  if (!r.public_key_format) return base::fail("public_key_format is empty");
  if (*r.public_key_format == DataFormat::Text) return base::fail("public_key_format error");
  auto key = read_public_key_bytes(*r.public_key, *r.public_key_format);
  if (!key) return std::unexpected(std::move(key.error()));
  // The first 32 bytes are x and all the rest is y, so a 64-byte key splits 32 and 32.
  if (key->size() < sm2::kCoordSize) return base::fail("public_key must hold at least 32 bytes");
  // A ciphertext to a point off the curve could never be decrypted.
  sm2::Point p = sm2::public_point(curve, std::string_view(*key).substr(0, sm2::kCoordSize),
                                   std::string_view(*key).substr(sm2::kCoordSize));
  if (!p) return base::fail("public_key is not a point on the curve");
  std::optional<std::string> cipher;
  try {
    cipher = sm2::encrypt(curve, p.get(), *message, r.algorithm_type, k_source);
  } catch (...) {
    cipher.reset();
  }
  if (!cipher) return base::fail(kGuarded);
  // Strict text output refuses a ciphertext that is not valid UTF-8.
  auto text = encode_by_format(*cipher, r.output_format, TextRule::Strict);
  if (!text) return std::unexpected(std::move(text.error()));
  return std::move(*text);
}

base::Result<std::string> sm2_encrypt(Sm2EncryptRequest request) {
  return sm2_encrypt_with(std::move(request), sm2::Curve::recommended(), sm2::random_scalar);
}

base::Result<std::string> sm2_decrypt(Sm2EncryptRequest r) {
  // The ciphertext is decoded before the key is examined, so a bad source text is reported even
  // when the key is missing.
  auto cipher = decode_by_format(r.source_string, r.input_format);
  if (!cipher) return std::unexpected(std::move(cipher.error()));
  if (!r.private_key) return base::fail("private_key is empty");
  WipeOnExit wipe_key_text(*r.private_key);
  if (!r.private_key_format) return base::fail("private_key_format is empty");
  if (*r.private_key_format == DataFormat::Text) return base::fail("private_key_format error");
  std::string key_text;
  WipeOnExit wipe_hex(key_text);
  // A Base64 key is turned into hex text so that both formats reach the same parser.
  if (*r.private_key_format == DataFormat::Base64) {
    auto bytes = decode_by_format(*r.private_key, DataFormat::Base64);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    WipeOnExit wipe_bytes(*bytes);
    key_text = base::codec::hex_encode(*bytes);
  } else {
    key_text = *r.private_key;
  }
  auto number = parse_private_key_number(key_text);
  if (!number) return std::unexpected(std::move(number.error()));
  log::info(kLogTarget, kKeyReadMark);
  const sm2::Curve& curve = sm2::Curve::recommended();
  sm2::Bn d(BN_new());
  std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx(BN_CTX_new(), BN_CTX_free);
  // BN_nnmod reduces the number into [0, n-1]. A value equal to n becomes 0 and is refused on the
  // next line, which leaves d in the [1, n-1] that decrypt requires.
  if (!d || !ctx || BN_nnmod(d.get(), number->get(), curve.order(), ctx.get()) != 1) return base::fail(kGuarded);
  if (BN_is_zero(d.get())) return base::fail("private_key is a multiple of the curve order");
  std::optional<std::string> plain;
  try {
    plain = sm2::decrypt(curve, d.get(), *cipher, r.algorithm_type);
  } catch (...) {
    plain.reset();
  }
  if (!plain) return base::fail(kGuarded);
  WipeOnExit wipe_plain(*plain);
  log::info(kLogTarget, kDecryptedMark);
  // Lossy text output substitutes for bytes that are not UTF-8 instead of failing.
  auto text = encode_by_format(*plain, r.output_format, TextRule::Lossy);
  if (!text) return std::unexpected(std::move(text.error()));
  log::info(kLogTarget, kEncodedMark);
  return std::move(*text);
}

}  // namespace bren_vale::common_tools::crypto_algorithm
