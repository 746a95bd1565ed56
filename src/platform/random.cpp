/*
 * Fills a span from OpenSSL's RAND_bytes. An empty span succeeds without a call.
 */
#include "platform/random.hpp"

#include <openssl/rand.h>

namespace bren_vale::platform {

base::Result<void> random_bytes(std::span<std::uint8_t> out) {
  if (out.empty() || RAND_bytes(out.data(), static_cast<int>(out.size())) == 1) return {};
  return base::fail("the system's random generator is not available");
}

}  // namespace bren_vale::platform
