#include "common_tools/crypto_algorithm/sm4.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "platform/huge_pages.hpp"

namespace bren_vale::common_tools::crypto_algorithm {

namespace {

const EVP_CIPHER* sm4_cipher(Sm4Mode mode) {
  static EVP_CIPHER* const cbc = EVP_CIPHER_fetch(nullptr, "SM4-CBC", nullptr);
  static EVP_CIPHER* const ecb = EVP_CIPHER_fetch(nullptr, "SM4-ECB", nullptr);
  return mode == Sm4Mode::Cbc ? cbc : ecb;
}

// One expanded key in one mode and direction over whole blocks, chaining
// across calls; libcrypto's own padding is off. The context clears its key
// schedule and chaining state when freed.
class Sm4 {
 public:
  Sm4(Sm4Mode mode, std::string_view key, std::string_view iv, bool encrypt)
      : ctx_(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free) {
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = mode == Sm4Mode::Cbc ? reinterpret_cast<const unsigned char*>(iv.data()) : nullptr;
    ok_ = ctx_ && sm4_cipher(mode) != nullptr && key.size() == kSm4KeySize &&
          (mode == Sm4Mode::Ecb || iv.size() == kSm4BlockSize) &&
          EVP_CipherInit_ex(ctx_.get(), sm4_cipher(mode), nullptr, k, v, encrypt ? 1 : 0) == 1 &&
          EVP_CIPHER_CTX_set_padding(ctx_.get(), 0) == 1;
  }
  bool ok() const { return ok_; }
  // size is a multiple of the block size; in and out are the same or apart.
  bool run(const unsigned char* in, unsigned char* out, std::size_t size) {
    int done = 0;
    while (ok_ && size > 0) {
      const int chunk = static_cast<int>(std::min<std::size_t>(size, std::size_t{1} << 30));
      ok_ = EVP_CipherUpdate(ctx_.get(), out, &done, in, chunk) == 1 && done == chunk;
      in += chunk;
      out += chunk;
      size -= static_cast<std::size_t>(chunk);
    }
    return ok_;
  }

 private:
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx_;
  bool ok_ = false;
};

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

bool sm4_encrypt_padded(Sm4Mode mode, std::string_view key, std::string_view iv, std::string_view plaintext,
                        const CipherSink& sink) {
  Sm4 cipher(mode, key, iv, true);
  if (!cipher.ok()) return false;
  // Whole blocks go straight from the plaintext through a piece buffer that
  // stays in cache; the padded last block is built on its own.
  const std::size_t whole = plaintext.size() - plaintext.size() % kSm4BlockSize;
  std::array<unsigned char, kSm4PieceSize> piece;
  const unsigned char* in = bytes(plaintext);
  std::size_t at = 0;
  for (; whole - at >= kSm4PieceSize; at += kSm4PieceSize) {
    if (!cipher.run(in + at, piece.data(), kSm4PieceSize)) return false;
    sink(std::string_view(reinterpret_cast<const char*>(piece.data()), kSm4PieceSize));
  }
  // Less than a piece is left, so the padded block still fits behind it.
  const std::size_t rest = whole - at;
  std::array<unsigned char, kSm4BlockSize> last;
  const std::size_t tail = plaintext.size() - whole;
  std::memcpy(last.data(), in + whole, tail);
  std::memset(last.data() + tail, static_cast<int>(kSm4BlockSize - tail), kSm4BlockSize - tail);
  const bool ok = cipher.run(in + at, piece.data(), rest) && cipher.run(last.data(), piece.data() + rest, kSm4BlockSize);
  OPENSSL_cleanse(last.data(), last.size());
  if (!ok) return false;
  sink(std::string_view(reinterpret_cast<const char*>(piece.data()), rest + kSm4BlockSize));
  return true;
}

std::optional<std::string> sm4_decrypt_padded(Sm4Mode mode, std::string_view key, std::string_view iv,
                                              std::string_view ciphertext) {
  if (ciphertext.empty() || ciphertext.size() % kSm4BlockSize != 0) return std::nullopt;
  Sm4 cipher(mode, key, iv, false);
  if (!cipher.ok()) return std::nullopt;
  std::string out;
  bool ok = false;
  // libstdc++ 12 may pass the grown capacity rather than the size asked for.
  out.resize_and_overwrite(ciphertext.size(), [&](char* p, std::size_t) {
    platform::advise_huge_pages(p, ciphertext.size());
    ok = cipher.run(bytes(ciphertext), reinterpret_cast<unsigned char*>(p), ciphertext.size());
    return ciphertext.size();
  });
  const auto* p = bytes(out);
  const unsigned char n = p[out.size() - 1];
  bool padding_ok = ok && n >= 1 && n <= kSm4BlockSize;
  for (std::size_t i = 0; padding_ok && i < n; ++i) padding_ok = p[out.size() - 1 - i] == n;
  if (!padding_ok) {
    OPENSSL_cleanse(out.data(), out.size());
    return std::nullopt;
  }
  out.resize(out.size() - n);
  return out;
}

}  // namespace bren_vale::common_tools::crypto_algorithm
