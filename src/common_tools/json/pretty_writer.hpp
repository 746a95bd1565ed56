#pragma once
// Indented JSON writing: two spaces per level, one element or member per line,
// "[]" and "{}" for empty containers, no line break after the last character.
#include <string>

#include "common_tools/json/value.hpp"

namespace bren_vale::json {

void write_pretty(std::string& out, const Value& v);
std::string to_pretty(const Value& v);

}  // namespace bren_vale::json
