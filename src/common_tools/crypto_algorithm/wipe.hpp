#pragma once
// Clears a buffer that held key material or derived secrets when its scope ends.
#include <openssl/crypto.h>

#include <string>

namespace bren_vale::common_tools::crypto_algorithm {

class WipeOnExit {
 public:
  explicit WipeOnExit(std::string& s) : s_(s) {}
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;
  ~WipeOnExit() { OPENSSL_cleanse(s_.data(), s_.size()); }

 private:
  std::string& s_;
};

}  // namespace bren_vale::common_tools::crypto_algorithm
