/*
 * Runs SM4 decryption in CBC and ECB mode under a fixed text key and IV, first reading the input
 * as Base64 text and then as the hex of its raw bytes.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "common_tools/crypto_algorithm/sm3_sm4_commands.hpp"

using namespace bren_vale::common_tools::crypto_algorithm;

// Arbitrary ciphertexts under a fixed key and IV, in both modes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Sm4EncryptRequest r;
  r.input_format = DataFormat::Base64;
  r.output_format = DataFormat::Hex;
  r.key = "0123456789abcdef";
  r.key_format = DataFormat::Text;
  r.iv = "fedcba9876543210";
  r.iv_format = DataFormat::Text;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  r.source_string = bytes;  // also arbitrary Base64 text
  for (auto mode : {Sm4Mode::Cbc, Sm4Mode::Ecb}) {
    r.sm4_algorithm_type = mode;
    (void)sm4_decrypt(r);
  }
  // The raw bytes as the ciphertext itself.
  r.input_format = DataFormat::Hex;
  static constexpr char kHex[] = "0123456789abcdef";
  r.source_string.clear();
  // Each byte becomes two lower-case digits, high nibble first, so the hex reader gets an
  // even-length text for any input.
  for (unsigned char c : bytes) {
    r.source_string.push_back(kHex[c >> 4]);
    r.source_string.push_back(kHex[c & 15]);
  }
  for (auto mode : {Sm4Mode::Cbc, Sm4Mode::Ecb}) {
    r.sm4_algorithm_type = mode;
    auto m = sm4_decrypt(r);
    // Output is asked for as hex, so a successful result must have an even number of digits.
    if (m && m->size() % 2 != 0) __builtin_trap();
  }
  return 0;
}
