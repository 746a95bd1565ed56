#include "common_tools/crypto_algorithm/sm4.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace bren_vale::crypto_algorithm {

namespace {

const EVP_CIPHER* sm4_ecb() {
  static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "SM4-ECB", nullptr);
  return cipher;
}

// One expanded key for whole-block ECB work in one direction; the context
// clears its key schedule when freed.
class BlockCipher {
 public:
  BlockCipher(std::string_view key, bool encrypt) : ctx_(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free) {
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    ok_ = ctx_ && sm4_ecb() != nullptr && key.size() == kSm4KeySize &&
          EVP_CipherInit_ex(ctx_.get(), sm4_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) == 1 &&
          EVP_CIPHER_CTX_set_padding(ctx_.get(), 0) == 1;
  }
  bool ok() const { return ok_; }
  // In place; size is a multiple of the block size.
  bool run(unsigned char* data, std::size_t size) {
    int out = 0;
    while (ok_ && size > 0) {
      const int chunk = static_cast<int>(std::min<std::size_t>(size, std::size_t{1} << 30));
      ok_ = EVP_CipherUpdate(ctx_.get(), data, &out, data, chunk) == 1 && out == chunk;
      data += chunk;
      size -= static_cast<std::size_t>(chunk);
    }
    return ok_;
  }

 private:
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx_;
  bool ok_ = false;
};

void xor_block(unsigned char* dst, const unsigned char* src) {
  for (std::size_t i = 0; i < kSm4BlockSize; ++i) dst[i] ^= src[i];
}

unsigned char* bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace

std::optional<std::string> sm4_encrypt_padded(Sm4Mode mode, std::string_view key, std::string_view iv,
                                              std::string plaintext) {
  // Whatever stops the encryption, no plaintext is left behind.
  auto failed = [](std::string& s) {
    OPENSSL_cleanse(s.data(), s.size());
    return std::nullopt;
  };
  if (mode == Sm4Mode::Cbc && iv.size() != kSm4BlockSize) return failed(plaintext);
  BlockCipher cipher(key, true);
  if (!cipher.ok()) return failed(plaintext);
  const std::size_t pad = kSm4BlockSize - plaintext.size() % kSm4BlockSize;
  std::string out = std::move(plaintext);
  out.append(pad, static_cast<char>(pad));
  unsigned char* p = bytes(out);
  if (mode == Sm4Mode::Ecb) {
    if (!cipher.run(p, out.size())) return failed(out);
    return out;
  }
  // CBC chains each block on the one before, so blocks go one at a time.
  const auto* prev = reinterpret_cast<const unsigned char*>(iv.data());
  for (std::size_t off = 0; off < out.size(); off += kSm4BlockSize) {
    xor_block(p + off, prev);
    if (!cipher.run(p + off, kSm4BlockSize)) return failed(out);
    prev = p + off;
  }
  return out;
}

std::optional<std::string> sm4_decrypt_padded(Sm4Mode mode, std::string_view key, std::string_view iv,
                                              std::string_view ciphertext) {
  if (ciphertext.empty() || ciphertext.size() % kSm4BlockSize != 0) return std::nullopt;
  if (mode == Sm4Mode::Cbc && iv.size() != kSm4BlockSize) return std::nullopt;
  BlockCipher cipher(key, false);
  if (!cipher.ok()) return std::nullopt;
  std::string out(ciphertext);
  unsigned char* p = bytes(out);
  if (!cipher.run(p, out.size())) return std::nullopt;
  if (mode == Sm4Mode::Cbc) {
    const auto* c = reinterpret_cast<const unsigned char*>(ciphertext.data());
    xor_block(p, reinterpret_cast<const unsigned char*>(iv.data()));
    for (std::size_t off = kSm4BlockSize; off < out.size(); off += kSm4BlockSize) xor_block(p + off, c + off - kSm4BlockSize);
  }
  const unsigned char n = p[out.size() - 1];
  bool padding_ok = n >= 1 && n <= kSm4BlockSize;
  for (std::size_t i = 0; padding_ok && i < n; ++i) padding_ok = p[out.size() - 1 - i] == n;
  if (!padding_ok) {
    OPENSSL_cleanse(out.data(), out.size());
    return std::nullopt;
  }
  out.resize(out.size() - n);
  return out;
}

}  // namespace bren_vale::crypto_algorithm
