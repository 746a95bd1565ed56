#pragma once
// Indented JSON writing: two spaces per level, one element or member per line,
// object members in ascending byte order of their keys, "[]" and "{}" for
// empty containers, no line break after the last character.
#include <string>

#include "common_tools/json/document.hpp"

namespace bren_vale::json {

void write_pretty(std::string& out, const Document& doc);

}  // namespace bren_vale::json
