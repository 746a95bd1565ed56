/*
 * Implements SM2 encryption and decryption with libcrypto's big numbers and curve points; scalars
 * and points live in unique_ptrs whose deleters clear them, and each public function makes its own
 * BN_CTX. encrypt draws k, computes C1 = [k]G and [k]P, and derives a key stream with kdf over
 * x2||y2. It XORs that stream into the message and hashes x2||M||y2 with SM3 to form C3. decrypt
 * splits the ciphertext by order, recomputes the shared point from d and C1, and accepts the
 * plaintext only when its digest matches C3. Buffers holding secrets are wiped by WipeOnExit or
 * OPENSSL_cleanse.
 */
#include "common_tools/crypto_algorithm/sm2.hpp"

#include <openssl/crypto.h>
#include <openssl/obj_mac.h>

#include <array>
#include <stdexcept>

#include "base/codec/percent.hpp"
#include "common_tools/crypto_algorithm/sm3.hpp"
#include "common_tools/crypto_algorithm/wipe.hpp"

namespace bren_vale::common_tools::crypto_algorithm::sm2 {

namespace {

struct CtxFree {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Ctx = std::unique_ptr<BN_CTX, CtxFree>;

Bn new_bn() { return Bn(BN_new()); }
Point new_point(const Curve& c) { return Point(EC_POINT_new(c.group())); }

Bn bn_from_hex(const char* hex) {
  BIGNUM* b = nullptr;
  if (BN_hex2bn(&b, hex) == 0) return nullptr;
  return Bn(b);
}

Bn bn_from_bytes(std::string_view bytes) {
  return Bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr));
}

// Affine coordinates of p, each left-padded to 32 bytes.
bool coords(const Curve& c, const EC_POINT* p, BN_CTX* ctx, std::string& x, std::string& y) {
  // Both outputs are sized first. BN_bn2binpad left-pads, so x = 0x01 gives 31 zero bytes and then
  // 0x01, and it returns -1 for a value wider than 32 bytes, which fails the check.
  Bn bx = new_bn(), by = new_bn();
  x.assign(kCoordSize, '\0');
  y.assign(kCoordSize, '\0');
  return bx && by && EC_POINT_get_affine_coordinates(c.group(), p, bx.get(), by.get(), ctx) == 1 &&
         BN_bn2binpad(bx.get(), reinterpret_cast<unsigned char*>(x.data()), kCoordSize) == kCoordSize &&
         BN_bn2binpad(by.get(), reinterpret_cast<unsigned char*>(y.data()), kCoordSize) == kCoordSize;
}

Point point_from_bns(const Curve& c, const BIGNUM* x, const BIGNUM* y, BN_CTX* ctx) {
  if (BN_cmp(x, c.field()) >= 0 || BN_cmp(y, c.field()) >= 0) return nullptr;
  Point p = new_point(c);
  if (!p || EC_POINT_set_affine_coordinates(c.group(), p.get(), x, y, ctx) != 1 ||
      EC_POINT_is_on_curve(c.group(), p.get(), ctx) != 1)
    return nullptr;
  return p;
}

// [k]q, or [k]G when q is null; the affine coordinates of the result.
bool multiply(const Curve& c, const BIGNUM* k, const EC_POINT* q, BN_CTX* ctx, std::string& x, std::string& y) {
  Point r = new_point(c);
  if (!r) return false;
  // EC_POINT_mul takes the generator scalar as its third argument and the point scalar as its
  // fifth. The point at infinity is refused because it has no affine coordinates.
  const int ok = q == nullptr ? EC_POINT_mul(c.group(), r.get(), k, nullptr, nullptr, ctx)
                              : EC_POINT_mul(c.group(), r.get(), nullptr, q, k, ctx);
  if (ok != 1 || EC_POINT_is_at_infinity(c.group(), r.get())) return false;
  return coords(c, r.get(), ctx, x, y);
}

bool all_zero(std::string_view s) {
  // ORs every byte in with no early exit; an empty string counts as all zero.
  unsigned char acc = 0;
  for (unsigned char b : s) acc |= b;
  return acc == 0;
}

void xor_into(std::string& dst, std::string_view src) {
  for (std::size_t i = 0; i < dst.size(); ++i) dst[i] = static_cast<char>(dst[i] ^ src[i]);
}

std::string_view view(const Sm3Digest& d) { return {reinterpret_cast<const char*>(d.data()), d.size()}; }

}  // namespace

const Curve& Curve::recommended() {
  static const Curve curve(EC_GROUP_new_by_curve_name(NID_sm2));
  return curve;
}

std::optional<Curve> Curve::from_params(const char* p, const char* a, const char* b, const char* gx, const char* gy,
                                        const char* n) {
  Ctx ctx(BN_CTX_new());
  Bn bp = bn_from_hex(p), ba = bn_from_hex(a), bb = bn_from_hex(b), bx = bn_from_hex(gx), by = bn_from_hex(gy),
     bn = bn_from_hex(n), one = new_bn();
  // Any parameter that fails to parse gives nullopt; one is the cofactor later passed to
  // EC_GROUP_set_generator.
  if (!ctx || !bp || !ba || !bb || !bx || !by || !bn || !one || BN_one(one.get()) != 1) return std::nullopt;
  Curve curve(EC_GROUP_new_curve_GFp(bp.get(), ba.get(), bb.get(), ctx.get()));
  if (!curve.group_) return std::nullopt;
  Point g = new_point(curve);
  if (!g || EC_POINT_set_affine_coordinates(curve.group(), g.get(), bx.get(), by.get(), ctx.get()) != 1 ||
      EC_GROUP_set_generator(curve.group_.get(), g.get(), bn.get(), one.get()) != 1)
    return std::nullopt;
  return curve;
}

bool random_scalar(BIGNUM* k, const BIGNUM* n) {
  do {
    // BN_priv_rand_range yields a value in [0, n-1]; drawing again on zero leaves [1, n-1].
    if (BN_priv_rand_range(k, n) != 1) return false;
  } while (BN_is_zero(k));
  return true;
}

KeyPairText generate_key_pair(const Curve& curve) {
  Ctx ctx(BN_CTX_new());
  Bn d = new_bn(), range = new_bn();
  std::string x, y, dbytes(kCoordSize, '\0');
  WipeOnExit wipe(dbytes);
  // d uniformly in [1, n-2].
  bool ok = ctx && d && range && BN_copy(range.get(), curve.order()) && BN_sub_word(range.get(), 2) == 1 &&
            BN_priv_rand_range(d.get(), range.get()) == 1 && BN_add_word(d.get(), 1) == 1 &&
            multiply(curve, d.get(), nullptr, ctx.get(), x, y) &&
            BN_bn2binpad(d.get(), reinterpret_cast<unsigned char*>(dbytes.data()), kCoordSize) == kCoordSize;
  if (!ok) throw std::runtime_error("SM2 key generation failed");
  return {"04" + base::codec::hex_encode(x) + base::codec::hex_encode(y), base::codec::hex_encode(dbytes)};
}

Point public_point(const Curve& curve, std::string_view x, std::string_view y) {
  Ctx ctx(BN_CTX_new());
  Bn bx = bn_from_bytes(x), by = bn_from_bytes(y);
  if (!ctx || !bx || !by) return nullptr;
  return point_from_bns(curve, bx.get(), by.get(), ctx.get());
}

std::string kdf(std::string_view z, std::size_t klen) {
  std::string out;
  out.reserve(klen + 32);
  // The counter starts at 1 and is hashed big-endian after z. Each round adds 32 bytes, so klen 40
  // takes two rounds and 64 bytes, and the last 24 bytes are cleared.
  for (std::uint32_t ct = 1; out.size() < klen; ++ct) {
    const std::array<char, 4> counter = {static_cast<char>(ct >> 24), static_cast<char>(ct >> 16),
                                         static_cast<char>(ct >> 8), static_cast<char>(ct)};
    Sm3Digest h = sm3_digest({z, std::string_view(counter.data(), counter.size())});
    out.append(view(h));
    OPENSSL_cleanse(h.data(), h.size());
  }
  // Shrinking keeps the buffer, so the tail is cleared before it is cut off.
  OPENSSL_cleanse(out.data() + klen, out.size() - klen);
  out.resize(klen);
  return out;
}

std::optional<std::string> encrypt(const Curve& curve, const EC_POINT* public_key, std::string_view message,
                                   Sm2CipherOrder order, const ScalarSource& k_source) {
  if (message.empty() || public_key == nullptr) return std::nullopt;
  Ctx ctx(BN_CTX_new());
  Bn k = new_bn();
  if (!ctx || !k) return std::nullopt;
  std::string x1, y1, x2, y2, t;
  WipeOnExit w1(x2), w2(y2), w3(t);
  for (;;) {
    // k is checked to lie in [1, n-1] whatever its source, so a caller-supplied source gets the
    // same guard as random_scalar.
    if (!k_source(k.get(), curve.order()) || BN_is_zero(k.get()) || BN_cmp(k.get(), curve.order()) >= 0)
      return std::nullopt;
    if (!multiply(curve, k.get(), nullptr, ctx.get(), x1, y1) ||
        !multiply(curve, k.get(), public_key, ctx.get(), x2, y2))
      return std::nullopt;
    std::string z = x2 + y2;
    WipeOnExit wz(z);
    t = kdf(z, message.size());
    // An all-zero key stream would leave C2 equal to the message, so a new k is drawn.
    if (!all_zero(t)) break;
  }
  std::string c2(message);
  xor_into(c2, t);
  const Sm3Digest c3 = sm3_digest({x2, message, y2});
  std::string out;
  // The output is 0x04, x1, y1, then C2 and C3 in the requested order: 97 bytes plus the message
  // length.
  out.reserve(kMinCiphertext + message.size());
  out.push_back('\x04');
  out.append(x1).append(y1);
  if (order == Sm2CipherOrder::C1C2C3)
    out.append(c2).append(view(c3));
  else
    out.append(view(c3)).append(c2);
  return out;
}

std::optional<std::string> decrypt(const Curve& curve, const BIGNUM* d, std::string_view c, Sm2CipherOrder order) {
  if (c.size() < kMinCiphertext) return std::nullopt;
  // The leading byte is skipped unexamined.
  const std::string_view x1 = c.substr(1, kCoordSize), y1 = c.substr(1 + kCoordSize, kCoordSize);
  const std::string_view rest = c.substr(1 + 2 * kCoordSize);
  const std::string_view c3 = order == Sm2CipherOrder::C1C2C3 ? rest.substr(rest.size() - 32) : rest.substr(0, 32);
  const std::string_view c2 = order == Sm2CipherOrder::C1C2C3 ? rest.substr(0, rest.size() - 32) : rest.substr(32);
  Ctx ctx(BN_CTX_new());
  Bn bx = bn_from_bytes(x1), by = bn_from_bytes(y1);
  if (!ctx || !bx || !by) return std::nullopt;
  Point p1 = point_from_bns(curve, bx.get(), by.get(), ctx.get());
  if (!p1) return std::nullopt;
  std::string x2, y2, t;
  WipeOnExit w1(x2), w2(y2), w3(t);
  if (!multiply(curve, d, p1.get(), ctx.get(), x2, y2)) return std::nullopt;
  std::string z = x2 + y2;
  WipeOnExit wz(z);
  t = kdf(z, c2.size());
  // A 97-byte input has an empty C2 and therefore an empty key stream, which all_zero counts as
  // zero and refuses.
  if (all_zero(t)) return std::nullopt;
  std::string m(c2);
  xor_into(m, t);
  const Sm3Digest u = sm3_digest({x2, m, y2});
  // CRYPTO_memcmp takes the same time wherever the digests differ; the recovered text is cleared
  // before a mismatch is reported.
  if (CRYPTO_memcmp(u.data(), c3.data(), u.size()) != 0) {
    OPENSSL_cleanse(m.data(), m.size());
    return std::nullopt;
  }
  return m;
}

}  // namespace bren_vale::common_tools::crypto_algorithm::sm2
