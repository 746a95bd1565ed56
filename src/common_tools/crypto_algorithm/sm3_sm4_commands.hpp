#pragma once
// The SM3 digest command and the two SM4 commands.
#include <string>

#include "base/error.hpp"
#include "base/streamed_text.hpp"
#include "common_tools/crypto_algorithm/cipher_request.hpp"

namespace bren_vale::common_tools::crypto_algorithm {

// 64 upper-case hex digits; never fails.
base::Result<std::string> sm3_encrypt(const std::string& source);
// The ciphertext is held as bytes; its hex or Base64 text is written in
// pieces as the reply goes out.
base::Result<base::StreamedText> sm4_encrypt(Sm4EncryptRequest request);
base::Result<std::string> sm4_decrypt(Sm4EncryptRequest request);

}  // namespace bren_vale::common_tools::crypto_algorithm
