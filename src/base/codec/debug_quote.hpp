#pragma once
// Quoting of a text inside an error message: double quotes, with '"', '\\',
// tab, line feed and carriage return escaped by a backslash and other
// unprintable characters written as \u{hex}. Its form is part of the texts that use it (value
// descriptions, the XML notations, YAML keys) and is kept with them.
#include <string>
#include <string_view>

namespace bren_vale::base::codec {

std::string debug_quote(std::string_view s);

}  // namespace bren_vale::base::codec
