#include "common_tools/cmd/args.hpp"

#include <limits>

#include "common_tools/codec/debug_quote.hpp"
#include "common_tools/json/number_format.hpp"
#include "common_tools/json/reader.hpp"

namespace bren_vale::cmd {

namespace {

template <class Int>
ArgResult<Int> read_integer(const json::Value& v, std::string_view expected) {
  if (v.is_u64()) {
    if (v.as_u64() <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return static_cast<Int>(v.as_u64());
    return std::unexpected(invalid_value(v, expected));
  }
  if (v.is_i64()) {
    if (v.as_i64() >= std::numeric_limits<Int>::min() && v.as_i64() <= std::numeric_limits<Int>::max())
      return static_cast<Int>(v.as_i64());
    return std::unexpected(invalid_value(v, expected));
  }
  return std::unexpected(invalid_type(v, expected));
}

}  // namespace

std::string describe_value(const json::Value& v) {
  if (v.is_null()) return "null";
  if (v.is_bool()) return std::string("boolean `") + (v.as_bool() ? "true" : "false") + "`";
  if (v.is_u64()) return "integer `" + std::to_string(v.as_u64()) + "`";
  if (v.is_i64()) return "integer `" + std::to_string(v.as_i64()) + "`";
  if (v.is_f64()) return "floating point `" + json::plain_float(v.as_f64()) + "`";
  if (v.is_string()) return "string " + codec::debug_quote(v.as_string());
  if (v.is_array()) return "sequence";
  return "map";
}

std::string invalid_type(const json::Value& v, std::string_view expected) {
  return "invalid type: " + describe_value(v) + ", expected " + std::string(expected);
}

std::string invalid_value(const json::Value& v, std::string_view expected) {
  return "invalid value: " + describe_value(v) + ", expected " + std::string(expected);
}

namespace arg {

namespace {

ArgResult<std::string> read_text(json::Value& v) {
  if (!v.is_string()) return std::unexpected(invalid_type(v, "a string"));
  return std::move(v.as_string());
}

}  // namespace

ArgResult<TextArg> Text::read(json::Node v) {
  if (!v.is_string()) return std::unexpected(invalid_type(json::to_value(v), "a string"));
  std::string scratch;
  std::string_view text = v.text(scratch);
  if (text.data() == scratch.data()) return TextArg(std::move(scratch));
  return TextArg(text);
}

ArgResult<std::int32_t> I32::read(json::Value& v) { return read_integer<std::int32_t>(v, "i32"); }

ArgResult<std::int64_t> I64::read(json::Value& v) { return read_integer<std::int64_t>(v, "i64"); }

ArgResult<std::optional<std::string>> OptionalText::read(json::Value& v) {
  auto r = read_text(v);
  if (!r) return std::unexpected(std::move(r.error()));
  return std::optional<std::string>(std::move(*r));
}

ArgResult<std::optional<std::vector<std::string>>> OptionalTextList::read(json::Value& v) {
  if (!v.is_array()) return std::unexpected(invalid_type(v, "a sequence"));
  std::vector<std::string> out;
  out.reserve(v.as_array().size());
  for (auto& e : v.as_array()) {
    auto r = read_text(e);
    if (!r) return std::unexpected(std::move(r.error()));
    out.push_back(std::move(*r));
  }
  return std::optional<std::vector<std::string>>(std::move(out));
}

}  // namespace arg
}  // namespace bren_vale::cmd
