/*
 * Parses the input as JSON, then runs the SM2 and SM4 encrypt request readers on the whole value
 * and, for an object, on each member. A refusal of the whole value must carry a non-empty reason.
 * Member results are run only to catch crashes.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common_tools/crypto_algorithm/cipher_request.hpp"
#include "json/reader.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto v = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!v) return 0;
  // Both readers on the value itself and on each member, as a page might send it.
  auto a = crypto_algorithm::read_sm2_encrypt_request(*v);
  auto b = crypto_algorithm::read_sm4_encrypt_request(*v);
  if ((!a && a.error().text.empty()) || (!b && b.error().text.empty())) __builtin_trap();
  if (v->is_object())
    for (const auto& [name, member] : v->as_object()) {
      (void)crypto_algorithm::read_sm2_encrypt_request(member);
      (void)crypto_algorithm::read_sm4_encrypt_request(member);
    }
  return 0;
}
