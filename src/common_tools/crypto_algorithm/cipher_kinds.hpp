#pragma once
// The choices a cipher request names: the text form of each field, the SM2
// ciphertext order and the SM4 mode. The algorithms take them without the
// request readers.
#include <cstdint>

namespace bren_vale::common_tools::crypto_algorithm {

enum class DataFormat : std::uint8_t { Hex = 0, Base64 = 1, Text = 2 };
enum class Sm2CipherOrder : std::uint8_t { C1C2C3 = 0, C1C3C2 = 1 };
enum class Sm4Mode : std::uint8_t { Cbc = 0, Ecb = 1 };

}  // namespace bren_vale::common_tools::crypto_algorithm
