#pragma once
// The argument records of the SM2 and SM4 commands and their readers. A record
// comes as a JSON object (members met in key order) or an array of eight
// values in field order; a refusal gives the reason the dispatcher wraps.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common_tools/cmd/args.hpp"
#include "common_tools/json/value.hpp"

namespace bren_vale::crypto_algorithm {

enum class DataFormat : std::uint8_t { Hex = 0, Base64 = 1, Text = 2 };
enum class Sm2CipherOrder : std::uint8_t { C1C2C3 = 0, C1C3C2 = 1 };
enum class Sm4Mode : std::uint8_t { Cbc = 0, Ecb = 1 };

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

cmd::ArgResult<DataFormat> read_data_format(const json::Value& v);
// 0 or 1, for Sm2CipherOrder and Sm4Mode alike.
cmd::ArgResult<std::uint8_t> read_cipher_choice(const json::Value& v);

// The record's texts are taken over from v.
cmd::ArgResult<Sm2EncryptRequest> read_sm2_encrypt_request(json::Value v);
cmd::ArgResult<Sm4EncryptRequest> read_sm4_encrypt_request(json::Value v);

}  // namespace bren_vale::crypto_algorithm
