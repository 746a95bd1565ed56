#pragma once
// Reading JSON into values: a whole text, or one value of a document. Objects
// come out sorted by key bytes, the last of a repeated key winning.
#include <expected>
#include <string_view>

#include "json/document.hpp"
#include "json/value.hpp"

namespace bren_vale::json {

std::expected<Value, ParseError> parse(std::string_view text);
Value to_value(Node node);

}  // namespace bren_vale::json
