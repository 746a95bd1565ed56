/*
 * Computes an SM3 digest with libcrypto. The parts are fed in order into one context, so the
 * result equals the digest of their concatenation. Every failure is thrown as std::runtime_error.
 */
#include "common_tools/crypto_algorithm/sm3.hpp"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace bren_vale::common_tools::crypto_algorithm {

namespace {

const EVP_MD* sm3_md() {
  // The static is initialized only once, so if this fetch returns null the pointer stays null and
  // every later call throws.
  static EVP_MD* md = EVP_MD_fetch(nullptr, "SM3", nullptr);
  if (md == nullptr) throw std::runtime_error("SM3 is not available");
  return md;
}

}  // namespace

Sm3Digest sm3_digest(std::initializer_list<std::string_view> parts) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  Sm3Digest out{};
  unsigned int len = 0;
  bool ok = ctx && EVP_DigestInit_ex(ctx.get(), sm3_md(), nullptr) == 1;
  for (std::string_view p : parts) ok = ok && EVP_DigestUpdate(ctx.get(), p.data(), p.size()) == 1;
  ok = ok && EVP_DigestFinal_ex(ctx.get(), out.data(), &len) == 1 && len == out.size();
  if (!ok) throw std::runtime_error("SM3 digest failed");
  return out;
}

}  // namespace bren_vale::common_tools::crypto_algorithm
