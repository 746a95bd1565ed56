#pragma once
// Strict RFC 8259 reader. Objects come out sorted by key bytes, the last of a
// repeated key winning. At most 127 containers may nest.
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "common_tools/json/value.hpp"

namespace bren_vale::json {

struct ParseError {
  std::string message;  // e.g. "expected `,` or `]`"
  std::size_t line;     // from 1
  std::size_t column;   // bytes from the line start up to and including the failing byte
  // "<message> at line L column C"
  std::string text() const;
};

std::expected<Value, ParseError> parse(std::string_view text);

}  // namespace bren_vale::json
