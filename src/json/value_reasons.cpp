/*
 * Builds refusal texts naming a Value's kind and contents against an expected-text, and reads
 * integers of a given width from a Value, refusing with those texts.
 */
#include "json/value_reasons.hpp"

#include <limits>

#include "base/codec/debug_quote.hpp"
#include "json/number_format.hpp"

namespace bren_vale::json {

namespace {

template <class Int>
base::Result<Int> read_integer(const Value& v, std::string_view expected) {
  if (v.is_u64()) {
    // Compared in u64, so a large value is never narrowed before the check: 3000000000 read as i32
    // is refused as an invalid value.
    if (v.as_u64() <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return static_cast<Int>(v.as_u64());
    return std::unexpected(invalid_value(v, expected));
  }
  if (v.is_i64()) {
    if (v.as_i64() >= std::numeric_limits<Int>::min() && v.as_i64() <= std::numeric_limits<Int>::max())
      return static_cast<Int>(v.as_i64());
    return std::unexpected(invalid_value(v, expected));
  }
  // Anything but an integer, a float such as 1.0 included, is refused as a wrong type: invalid
  // type: floating point `1`, expected i32.
  return std::unexpected(invalid_type(v, expected));
}

}  // namespace

// The reasons read like a deserializer's ("invalid type: map, expected i64") but are kept on purpose:
// refusals carry them to callers byte for byte, with the expected-text that each reader passes in.
std::string describe_value(const Value& v) {
  if (v.is_null()) return "null";
  if (v.is_bool()) return std::string("boolean `") + (v.as_bool() ? "true" : "false") + "`";
  if (v.is_u64()) return "integer `" + std::to_string(v.as_u64()) + "`";
  if (v.is_i64()) return "integer `" + std::to_string(v.as_i64()) + "`";
  // Floats are written by plain_float, so 2.5 reads floating point `2.5`.
  if (v.is_f64()) return "floating point `" + plain_float(v.as_f64()) + "`";
  if (v.is_string()) return "string " + base::codec::debug_quote(v.as_string());
  if (v.is_array()) return "sequence";
  return "map";
}

std::string invalid_type(const Value& v, std::string_view expected) {
  return "invalid type: " + describe_value(v) + ", expected " + std::string(expected);
}

std::string invalid_value(const Value& v, std::string_view expected) {
  return "invalid value: " + describe_value(v) + ", expected " + std::string(expected);
}

base::Result<std::int32_t> read_i32(const Value& v) { return read_integer<std::int32_t>(v, "i32"); }

base::Result<std::int64_t> read_i64(const Value& v) { return read_integer<std::int64_t>(v, "i64"); }

}  // namespace bren_vale::json
