#include "platform/os_error.hpp"

#include <string.h>

namespace bren_vale::platform {

// The " (os error N)" tail reads like another runtime's but is kept on purpose: digest_all and the picture
// commands reply with it, and callers compare it.
std::string os_error_text(int code) {
  char buf[256];
  // GNU strerror_r returns the text, which may or may not be in buf.
  const char* text = strerror_r(code, buf, sizeof buf);
  return std::string(text) + " (os error " + std::to_string(code) + ")";
}

}  // namespace bren_vale::platform
