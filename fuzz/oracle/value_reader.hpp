#pragma once
#include <expected>
#include <string_view>

#include "common_tools/json/document.hpp"
#include "common_tools/json/value.hpp"

namespace bren_vale::json::oracle {

std::expected<Value, ParseError> parse(std::string_view text);

}  // namespace bren_vale::json::oracle
