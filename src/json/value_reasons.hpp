#pragma once
// The reasons a reader gives when a JSON value cannot be read as the kind it
// expects, and the integer kinds read with them.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "json/value.hpp"

namespace bren_vale::json {

// The description of a received value in "invalid type" and "invalid value" reasons.
std::string describe_value(const Value& value);
std::string invalid_type(const Value& value, std::string_view expected);
std::string invalid_value(const Value& value, std::string_view expected);

// An integer within the kind's range; "i32" and "i64" in the reasons.
base::Result<std::int32_t> read_i32(const Value& value);
base::Result<std::int64_t> read_i64(const Value& value);

}  // namespace bren_vale::json
