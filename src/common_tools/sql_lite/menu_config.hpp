#pragma once
// The records of the menu-order store: a stored row, a default entry as the
// page sends it, and their JSON forms.
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "json/value.hpp"

namespace bren_vale::common_tools::sql_lite {

struct MenuConfig {
  std::int32_t id;
  std::int32_t menu_index;
  std::int32_t source_index;
  bool operator==(const MenuConfig&) const = default;
};

struct GetMenuConfigReq {
  std::int32_t menu_index;
  std::int32_t source_index;
  bool operator==(const GetMenuConfigReq&) const = default;
};

// One GetMenuConfigReq from an object {menu_index, source_index} (other keys
// skipped) or an array of exactly two integers; the reason on refusal.
base::Result<GetMenuConfigReq> read_get_menu_config_req(const json::Value& v);

// [{"id":..,"menu_index":..,"source_index":..},...], in list order.
json::Value to_json(const std::vector<MenuConfig>& rows);
void write_menu_configs(const std::vector<MenuConfig>& rows, std::string& out);

}  // namespace bren_vale::common_tools::sql_lite
