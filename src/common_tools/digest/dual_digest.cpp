/*
 * Keeps one MD5 and one SHA-256 libcrypto context fed from the same chunks, with one ok_ flag
 * standing for both. Any failure during setup or update sets the flag false. Later updates then do
 * nothing, and finish reports a single error.
 */
#include "common_tools/digest/dual_digest.hpp"

#include "base/codec/percent.hpp"

namespace bren_vale::common_tools::digest {

namespace {

// Fetched once: an implicit fetch on every init costs more than a small file.
const EVP_MD* md5_algorithm() {
  static EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return md;
}

const EVP_MD* sha256_algorithm() {
  static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
  return md;
}

bool start(EVP_MD_CTX* ctx, const EVP_MD* md) {
  return ctx != nullptr && md != nullptr && EVP_DigestInit_ex2(ctx, md, nullptr) == 1;
}

bool finish_hex(EVP_MD_CTX* ctx, std::string& out) {
  unsigned char buf[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx, buf, &len) != 1) return false;
  out = base::codec::hex_encode(std::string_view(reinterpret_cast<const char*>(buf), len));
  return true;
}

}  // namespace

DualDigest::DualDigest() : md5_(EVP_MD_CTX_new()), sha256_(EVP_MD_CTX_new()) {
  // The contexts and algorithms are checked for null here, so update never touches a missing
  // context while ok_ is true.
  ok_ = start(md5_, md5_algorithm()) && start(sha256_, sha256_algorithm());
}

DualDigest::~DualDigest() {
  EVP_MD_CTX_free(md5_);
  EVP_MD_CTX_free(sha256_);
}

void DualDigest::update(std::string_view chunk) {
  if (!ok_) return;
  ok_ = EVP_DigestUpdate(md5_, chunk.data(), chunk.size()) == 1 &&
        EVP_DigestUpdate(sha256_, chunk.data(), chunk.size()) == 1;
}

base::Result<HexDigests> DualDigest::finish() {
  HexDigests out;
  if (!ok_ || !finish_hex(md5_, out.md5) || !finish_hex(sha256_, out.sha256)) {
    ok_ = false;
    return std::unexpected(std::string("MD5 or SHA-256 digest failed"));
  }
  // A second call to finish therefore fails instead of reading an already finished context.
  ok_ = false;  // a finished state takes no more input
  return out;
}

}  // namespace bren_vale::common_tools::digest
