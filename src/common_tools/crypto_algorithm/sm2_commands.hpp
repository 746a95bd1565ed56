#pragma once
// The three SM2 commands: a fresh key pair, encryption with a public key text
// and decryption with a private key text.
#include <string>
#include <vector>

#include "json/value.hpp"

#include "base/error.hpp"
#include "common_tools/crypto_algorithm/cipher_request.hpp"
#include "common_tools/crypto_algorithm/sm2.hpp"

namespace bren_vale::common_tools::crypto_algorithm {

namespace sm2 {
json::Value to_json(const KeyPairText& keys);
}

inline constexpr std::string_view kLogTarget = "bren_vale::common_tools::crypto_algorithm";

// Replied as [public key text, private key text].
base::Result<sm2::KeyPairText> get_sm2_keypair();
base::Result<std::string> sm2_encrypt(Sm2EncryptRequest request);
base::Result<std::string> sm2_decrypt(Sm2EncryptRequest request);

// The private key text read as one hexadecimal number: one leading "+" skipped,
// "_" ignored after the first character. Fails with "cannot parse integer from
// empty string" or "invalid digit found in string".
base::Result<sm2::Bn> parse_private_key_number(std::string_view text);

// Encryption with a given scalar source, so that worked examples can be checked.
base::Result<std::string> sm2_encrypt_with(Sm2EncryptRequest request, const sm2::Curve& curve,
                                           const sm2::ScalarSource& k_source);

}  // namespace bren_vale::common_tools::crypto_algorithm
