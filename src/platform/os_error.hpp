#pragma once
// The system's text for an OS error code, as replies show it:
// "No such file or directory (os error 2)".
#include <string>
#include <system_error>

namespace bren_vale::platform {

std::string os_error_text(int code);
inline std::string os_error_text(const std::error_code& ec) { return os_error_text(ec.value()); }

}  // namespace bren_vale::platform
