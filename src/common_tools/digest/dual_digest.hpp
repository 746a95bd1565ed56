#pragma once
// One MD5 state and one SHA-256 state fed from the same chunks.
#include <string>
#include <string_view>

#include <openssl/evp.h>

#include "base/error.hpp"

namespace bren_vale::common_tools::digest {

struct HexDigests {
  std::string md5;
  std::string sha256;
};

class DualDigest {
 public:
  DualDigest();
  ~DualDigest();
  DualDigest(const DualDigest&) = delete;
  DualDigest& operator=(const DualDigest&) = delete;

  void update(std::string_view chunk);
  // Both digests as lower-case hex, or the text of the first failure.
  base::Result<HexDigests> finish();

 private:
  EVP_MD_CTX* md5_;
  EVP_MD_CTX* sha256_;
  bool ok_;
};

}  // namespace bren_vale::common_tools::digest
