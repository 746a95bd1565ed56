#pragma once
// SM4 (GB/T 32907) in ECB and CBC mode with PKCS#7 padding. The block cipher
// and the chaining come from libcrypto; the padding is done here.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common_tools/crypto_algorithm/cipher_kinds.hpp"

namespace bren_vale::common_tools::crypto_algorithm {

inline constexpr std::size_t kSm4BlockSize = 16;
inline constexpr std::size_t kSm4KeySize = 16;
// The ciphertext is handed on in pieces of this size (the last one shorter): a
// multiple of 3 as well as of the block, so a Base64 group never spans two pieces.
inline constexpr std::size_t kSm4PieceSize = 48 << 10;

// Receives the ciphertext in order.
using CipherSink = std::function<void(std::string_view piece)>;

// The ciphertext length: PKCS#7 always adds 1 to 16 bytes.
constexpr std::size_t sm4_padded_size(std::size_t plaintext_size) {
  return (plaintext_size / kSm4BlockSize + 1) * kSm4BlockSize;
}

// key must be 16 bytes; in CBC mode so must iv. False when the cipher fails;
// the sink may then have had part of the ciphertext.
bool sm4_encrypt_padded(Sm4Mode mode, std::string_view key, std::string_view iv, std::string_view plaintext,
                        const CipherSink& sink);
// Nothing for an empty or ragged ciphertext, a CBC iv that is not 16 bytes,
// bad padding or a cipher failure.
std::optional<std::string> sm4_decrypt_padded(Sm4Mode mode, std::string_view key, std::string_view iv,
                                              std::string_view ciphertext);

}  // namespace bren_vale::common_tools::crypto_algorithm
