#pragma once
// The SM3 digest command and the two SM4 commands.
#include <string>

#include "common_tools/cmd/command_error.hpp"
#include "common_tools/cmd/reply_text.hpp"
#include "common_tools/crypto_algorithm/cipher_request.hpp"

namespace bren_vale::crypto_algorithm {

// 64 upper-case hex digits; never fails.
cmd::CommandResult<std::string> sm3_encrypt(const std::string& source);
// The ciphertext is held as bytes; its hex or Base64 text is written in
// pieces as the reply goes out.
cmd::CommandResult<cmd::StreamedText> sm4_encrypt(Sm4EncryptRequest request);
cmd::CommandResult<std::string> sm4_decrypt(Sm4EncryptRequest request);

}  // namespace bren_vale::crypto_algorithm
