#pragma once
// SM4 (GB/T 32907) in ECB and CBC mode with PKCS#7 padding. The block cipher
// comes from libcrypto; padding and chaining are done here.
#include <optional>
#include <string>
#include <string_view>

#include "common_tools/crypto_algorithm/cipher_request.hpp"

namespace bren_vale::crypto_algorithm {

inline constexpr std::size_t kSm4BlockSize = 16;
inline constexpr std::size_t kSm4KeySize = 16;

// key must be 16 bytes; in CBC mode so must iv. Nothing when the cipher fails.
// The plaintext buffer is padded and encrypted in place.
std::optional<std::string> sm4_encrypt_padded(Sm4Mode mode, std::string_view key, std::string_view iv,
                                              std::string plaintext);
// Nothing for an empty or ragged ciphertext, a CBC iv that is not 16 bytes,
// bad padding or a cipher failure.
std::optional<std::string> sm4_decrypt_padded(Sm4Mode mode, std::string_view key, std::string_view iv,
                                              std::string_view ciphertext);

}  // namespace bren_vale::crypto_algorithm
