#pragma once
// The argument records of the SM2 and SM4 commands and their readers. A record
// comes as a JSON object (members met in key order) or an array of eight
// values in field order; a refusal gives the reason the dispatcher wraps.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "common_tools/crypto_algorithm/cipher_kinds.hpp"
#include "json/value.hpp"

namespace bren_vale::common_tools::crypto_algorithm {

struct Sm2EncryptRequest {
  DataFormat input_format{};
  DataFormat output_format{};
  std::string source_string;
  std::optional<std::string> public_key;
  std::optional<std::string> private_key;
  std::optional<DataFormat> public_key_format;
  std::optional<DataFormat> private_key_format;
  Sm2CipherOrder algorithm_type{};
};

struct Sm4EncryptRequest {
  DataFormat input_format{};
  DataFormat output_format{};
  std::string source_string;
  std::string key;
  std::optional<std::string> iv;
  DataFormat key_format{};
  std::optional<DataFormat> iv_format;
  Sm4Mode sm4_algorithm_type{};
};

inline constexpr int kIgnoredField = -1;
// Field number 0..7 of a member name, or kIgnoredField.
int match_sm2_request_field(std::string_view name);
int match_sm4_request_field(std::string_view name);

base::Result<DataFormat> read_data_format(const json::Value& v);
// 0 or 1, for Sm2CipherOrder and Sm4Mode alike.
base::Result<std::uint8_t> read_cipher_choice(const json::Value& v);

// The record's texts are taken over from v.
base::Result<Sm2EncryptRequest> read_sm2_encrypt_request(json::Value v);
base::Result<Sm4EncryptRequest> read_sm4_encrypt_request(json::Value v);

}  // namespace bren_vale::common_tools::crypto_algorithm
