#pragma once
// SM2 public-key encryption (GB/T 32918.4) over an OpenSSL curve: key pairs,
// the two raw ciphertext layouts 04||C1||C2||C3 and 04||C1||C3||C2, and the
// SM3 key derivation function. The curve arithmetic is libcrypto's.
#include <openssl/bn.h>
#include <openssl/ec.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common_tools/crypto_algorithm/cipher_kinds.hpp"

namespace bren_vale::common_tools::crypto_algorithm::sm2 {

inline constexpr std::size_t kCoordSize = 32;
inline constexpr std::size_t kMinCiphertext = 1 + 2 * kCoordSize + 32;  // 97

struct BnFree {
  void operator()(BIGNUM* b) const { BN_clear_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

struct PointFree {
  void operator()(EC_POINT* p) const { EC_POINT_clear_free(p); }
};
using Point = std::unique_ptr<EC_POINT, PointFree>;

class Curve {
 public:
  // The recommended 256-bit curve of GB/T 32918.5.
  static const Curve& recommended();
  // A prime curve from hex parameters (for checks against worked examples).
  static std::optional<Curve> from_params(const char* p, const char* a, const char* b, const char* gx,
                                          const char* gy, const char* n);

  const EC_GROUP* group() const { return group_.get(); }
  const BIGNUM* order() const { return EC_GROUP_get0_order(group_.get()); }
  const BIGNUM* field() const { return EC_GROUP_get0_field(group_.get()); }

 private:
  struct GroupFree {
    void operator()(EC_GROUP* g) const { EC_GROUP_free(g); }
  };
  explicit Curve(EC_GROUP* g) : group_(g) {}
  std::unique_ptr<EC_GROUP, GroupFree> group_;
};

// Lower-case hex of 04||x||y and of d, each coordinate 32 bytes.
struct KeyPairText {
  std::string public_key;
  std::string private_key;
};
KeyPairText generate_key_pair(const Curve& curve);

// The point (x, y) with both read as big-endian numbers; nothing when a
// coordinate is not below p or the point is not on the curve.
Point public_point(const Curve& curve, std::string_view x, std::string_view y);

// Fills k with a scalar in [1, n-1]; false on failure.
using ScalarSource = std::function<bool(BIGNUM* k, const BIGNUM* n)>;
bool random_scalar(BIGNUM* k, const BIGNUM* n);

// Nothing for an empty message or a failure inside the cipher operations.
std::optional<std::string> encrypt(const Curve& curve, const EC_POINT* public_key, std::string_view message,
                                   Sm2CipherOrder order, const ScalarSource& k_source = random_scalar);

// d must lie in [1, n-1]. Nothing for a short ciphertext, a C1 off the curve,
// an all-zero key stream (an empty C2 included), a C3 mismatch or any failure.
std::optional<std::string> decrypt(const Curve& curve, const BIGNUM* d, std::string_view ciphertext,
                                   Sm2CipherOrder order);

// KDF of GB/T 32918.4 with SM3: klen bytes from z.
std::string kdf(std::string_view z, std::size_t klen);

}  // namespace bren_vale::common_tools::crypto_algorithm::sm2
