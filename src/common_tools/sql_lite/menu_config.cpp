#include "common_tools/sql_lite/menu_config.hpp"

#include <optional>

#include "json/value_reasons.hpp"
#include "json/writer.hpp"

namespace bren_vale::common_tools::sql_lite {

namespace {

// The element's reasons ("invalid length 1, expected struct GetMenuConfigReq with 2 elements", "missing field
// `menu_index`") are kept on purpose, as the value reasons are (json/value_reasons.cpp).
constexpr std::string_view kRecord = "struct GetMenuConfigReq";

base::Result<std::int32_t> read_field(const json::Value& v) { return json::read_i32(v); }

std::string invalid_length(std::size_t n, std::string_view expected) {
  return "invalid length " + std::to_string(n) + ", expected " + std::string(expected);
}

// Elements are read in order, so a bad first element is reported before a
// missing or surplus one.
base::Result<GetMenuConfigReq> from_array(const json::Array& a) {
  static constexpr std::string_view kTwo = "struct GetMenuConfigReq with 2 elements";
  if (a.empty()) return std::unexpected(invalid_length(0, kTwo));
  auto menu = read_field(a[0]);
  if (!menu) return std::unexpected(std::move(menu.error()));
  if (a.size() < 2) return std::unexpected(invalid_length(1, kTwo));
  auto source = read_field(a[1]);
  if (!source) return std::unexpected(std::move(source.error()));
  if (a.size() > 2) return std::unexpected(invalid_length(a.size(), "fewer elements in array"));
  return GetMenuConfigReq{*menu, *source};
}

// Members are met in key order; a field's value is read when it is met.
base::Result<GetMenuConfigReq> from_object(const json::Object& o) {
  std::optional<std::int32_t> menu, source;
  for (const auto& [key, value] : o) {
    std::optional<std::int32_t>* slot = key == "menu_index" ? &menu : key == "source_index" ? &source : nullptr;
    if (slot == nullptr) continue;
    auto r = read_field(value);
    if (!r) return std::unexpected(std::move(r.error()));
    *slot = *r;
  }
  if (!menu) return std::unexpected(std::string("missing field `menu_index`"));
  if (!source) return std::unexpected(std::string("missing field `source_index`"));
  return GetMenuConfigReq{*menu, *source};
}

}  // namespace

base::Result<GetMenuConfigReq> read_get_menu_config_req(const json::Value& v) {
  if (v.is_array()) return from_array(v.as_array());
  if (v.is_object()) return from_object(v.as_object());
  return std::unexpected(json::invalid_type(v, kRecord));
}

json::Value to_json(const std::vector<MenuConfig>& rows) {
  json::Array out;
  out.reserve(rows.size());
  for (const auto& r : rows) {
    json::Object o;
    o.push_back("id", json::Value(r.id));
    o.push_back("menu_index", json::Value(r.menu_index));
    o.push_back("source_index", json::Value(r.source_index));
    out.emplace_back(std::move(o));
  }
  return json::Value(std::move(out));
}

void write_menu_configs(const std::vector<MenuConfig>& rows, std::string& out) {
  json::write_compact(out, to_json(rows));
}

}  // namespace bren_vale::common_tools::sql_lite
