/*
 * Turns requests into the SM3 hex digest and the SM4 encryption and decryption replies. Each SM4
 * command decodes its input by the requested format and reads the key and CBC IV through
 * read_key_and_iv. It then runs the padded cipher inside a try block and maps any cipher failure
 * or exception to one fixed text per mode and direction. WipeOnExit guards clear the key text,
 * decoded key, IV and plaintext when each command returns.
 */
#include "common_tools/crypto_algorithm/sm3_sm4_commands.hpp"

#include <memory>

#include "common_tools/crypto_algorithm/data_format.hpp"
#include "common_tools/crypto_algorithm/sm3.hpp"
#include "common_tools/crypto_algorithm/sm4.hpp"
#include "common_tools/crypto_algorithm/wipe.hpp"
#include "platform/huge_pages.hpp"

namespace bren_vale::common_tools::crypto_algorithm {

namespace {

// The guarded step never names its cause. The texts read like a dump of an unknown fault, and only ECB
// decryption says "the error is", but they are kept on purpose: the SM4 tab shows them in its error toast.
std::string guarded_text(Sm4Mode mode, bool encrypt) {
  if (encrypt) return mode == Sm4Mode::Cbc ? "sm4 cbc encrypt error,error is Any { .. }" : "sm4 ecb encrypt error,error is Any { .. }";
  return mode == Sm4Mode::Cbc ? "sm4 cbc decrypt error,error is Any { .. }" : "sm4 ecb decrypt error,the error is Any { .. }";
}

// The key and, in CBC mode, the IV, checked in the commands' common order.
struct KeyAndIv {
  std::string key;
  std::string iv;
  WipeOnExit wipe_key{key};
  WipeOnExit wipe_iv{iv};
};

// Returns the first error text, or nullopt once out holds a 16-byte key and, in CBC mode, the
// decoded IV. ECB ignores any IV given, while CBC needs both the IV and its format. With
// check_iv_length false, a wrong IV length is not reported here: sm4_decrypt_padded rejects it,
// and the caller then gives the guarded text instead of "iv length must be 16".
std::optional<std::string> read_key_and_iv(const Sm4EncryptRequest& r, KeyAndIv& out, bool check_iv_length) {
  auto key = decode_by_format(r.key, r.key_format);
  if (!key) return std::move(key.error().text);
  out.key = std::move(*key);
  if (out.key.size() != kSm4KeySize) return "key length must be 16";
  if (r.sm4_algorithm_type == Sm4Mode::Ecb) return std::nullopt;
  if (!r.iv || !r.iv_format) return "iv is required";
  auto iv = decode_by_format(*r.iv, *r.iv_format);
  if (!iv) return std::move(iv.error().text);
  out.iv = std::move(*iv);
  if (check_iv_length && out.iv.size() != kSm4BlockSize) return "iv length must be 16";
  return std::nullopt;
}

}  // namespace

base::Result<std::string> sm3_encrypt(const std::string& source) {
  static constexpr char kUpper[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(64);
  // Each byte gives two digits, high nibble first: 0xA7 gives 10 and 7, so "A7".
  for (std::uint8_t b : sm3_digest(source)) {
    out.push_back(kUpper[b >> 4]);
    out.push_back(kUpper[b & 15]);
  }
  return out;
}

base::Result<base::StreamedText> sm4_encrypt(Sm4EncryptRequest request) {
  WipeOnExit wipe_key_text(request.key);
  // The source is decoded before the key is read, so a bad source is reported ahead of any key or
  // IV error.
  auto plain = decode_by_format(std::move(request.source_string), request.input_format);
  if (!plain) return std::unexpected(std::move(plain.error()));
  WipeOnExit wipe_plain(*plain);
  KeyAndIv k;
  if (auto e = read_key_and_iv(request, k, true)) return base::fail(std::move(*e));
  // Room for the whole ciphertext is reserved before the guarded step.
  auto cipher = std::make_shared<std::string>();
  // The capacity covers the padded size, so 20 plaintext bytes give (20/16+1)*16 = 32. The sink's
  // appends then never reallocate, and the huge-page advice stays on the buffer that actually gets
  // filled.
  cipher->reserve(sm4_padded_size(plain->size()));
  platform::advise_huge_pages(cipher->data(), cipher->capacity());
  bool encrypted = false;
  try {
    encrypted = sm4_encrypt_padded(request.sm4_algorithm_type, k.key, k.iv, *plain,
                                   [&](std::string_view piece) { cipher->append(piece); });
  } catch (...) {
    encrypted = false;
  }
  if (!encrypted) return base::fail(guarded_text(request.sm4_algorithm_type, true));
  const DataFormat format = request.output_format;
  // The output format is checked only after encryption, so a failing cipher reports the guarded
  // text even when Text output was asked for.
  if (format == DataFormat::Text) return base::fail("output format must be hex or base64");
  // Every piece but the last is a multiple of 3 bytes, as append_encoded needs.
  auto write = [cipher, format](const base::StreamedText::Piece& piece) {
    std::string text;
    text.reserve(encoded_size(kSm4PieceSize, format));
    for (std::size_t at = 0; at < cipher->size(); at += kSm4PieceSize) {
      text.clear();
      append_encoded(text, std::string_view(*cipher).substr(at, kSm4PieceSize), format);
      piece(text);
    }
  };
  return base::StreamedText{encoded_size(cipher->size(), format), std::move(write), true};
}

base::Result<std::string> sm4_decrypt(Sm4EncryptRequest request) {
  WipeOnExit wipe_key_text(request.key);
  // Refused before anything is decoded or the key is read, so this error wins over any source or
  // key error.
  if (request.input_format == DataFormat::Text) return base::fail("source string must be hex or base64");
  auto cipher = decode_by_format(request.source_string, request.input_format);
  if (!cipher) return std::unexpected(std::move(cipher.error()));
  KeyAndIv k;
  if (auto e = read_key_and_iv(request, k, false)) return base::fail(std::move(*e));
  std::optional<std::string> plain;
  try {
    plain = sm4_decrypt_padded(request.sm4_algorithm_type, k.key, k.iv, *cipher);
  } catch (...) {
    plain.reset();
  }
  if (!plain) return base::fail(guarded_text(request.sm4_algorithm_type, false));
  // From here the plaintext is cleared on every return, including an encoding failure.
  WipeOnExit wipe_plain(*plain);
  auto text = encode_by_format(*plain, request.output_format, TextRule::Strict);
  if (!text) return std::unexpected(std::move(text.error()));
  return std::move(*text);
}

}  // namespace bren_vale::common_tools::crypto_algorithm
