#include "platform/random.hpp"

#include <openssl/rand.h>

namespace bren_vale::platform {

bool random_bytes(std::span<std::uint8_t> out) {
  return out.empty() || RAND_bytes(out.data(), static_cast<int>(out.size())) == 1;
}

}  // namespace bren_vale::platform
