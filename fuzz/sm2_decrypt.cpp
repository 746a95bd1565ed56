/*
 * Decrypts the fuzz input, passed as hex, under one fixed hex private key in both cipher orders,
 * then gives the raw bytes to the private key parser; the run traps when a decryption fails with
 * any text but the one expected.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/codec/percent.hpp"
#include "common_tools/crypto_algorithm/sm2_commands.hpp"
#include "log/log.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools::crypto_algorithm;

// Arbitrary ciphertexts under a fixed key, in both layouts, and arbitrary
// private key texts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The null device is opened once per process and made the log console, so log output from
  // failing runs goes nowhere.
  static std::FILE* quiet = std::fopen("/dev/null", "w");
  log::set_console(quiet);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Sm2EncryptRequest r;
  r.input_format = DataFormat::Hex;
  r.output_format = DataFormat::Text;
  r.source_string = base::codec::hex_encode(bytes);
  r.private_key = "ca18e53eaa43b8029418c47291a29bd02d75a5de8183be329084dc728d77cfef";
  r.private_key_format = DataFormat::Hex;
  for (auto order : {Sm2CipherOrder::C1C2C3, Sm2CipherOrder::C1C3C2}) {
    r.algorithm_type = order;
    auto m = sm2_decrypt(r);
    if (!m && m.error().text != "sm2_encrypt_c1c3c2 error") __builtin_trap();
  }
  (void)parse_private_key_number(bytes);
  return 0;
}
