#pragma once
// Compact JSON writing: no whitespace, keys in the object's own order, strings
// escaped minimally ('"', '\\', and control characters only).
#include <string>
#include <string_view>

#include "common_tools/json/value.hpp"

namespace bren_vale::json {

void write_string(std::string& out, std::string_view s);
void write_compact(std::string& out, const Value& v);
std::string to_compact(const Value& v);

}  // namespace bren_vale::json
