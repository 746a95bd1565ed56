#pragma once
// Quoting of a text inside an error message: double quotes, with '"', '\\',
// tab, line feed and carriage return escaped by a backslash and other
// unprintable characters written as \u{hex}.
#include <string>
#include <string_view>

namespace bren_vale::base::codec {

std::string debug_quote(std::string_view s);

}  // namespace bren_vale::base::codec
