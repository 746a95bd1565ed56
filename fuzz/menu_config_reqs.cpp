/*
 * Reads parsed JSON as a list of menu config requests through the dispatcher's record list reader,
 * and a refusal must carry a reason. Each accepted request is then rebuilt as a two-element array
 * and as a keyed object, and both must read back equal to it.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common_tools/cmd/args.hpp"
#include "common_tools/sql_lite/menu_config.hpp"
#include "json/reader.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;
using common_tools::sql_lite::GetMenuConfigReq;

// The page's getMenuConfigReqs value, read as the dispatcher reads it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto v = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!v) return 0;
  cmd::arg::RecordList<GetMenuConfigReq> list{"getMenuConfigReqs", common_tools::sql_lite::read_get_menu_config_req};
  auto reqs = list.read(*v);
  if (!reqs) {
    if (reqs.error().text.empty()) __builtin_trap();
    return 0;
  }
  // Whatever was accepted reads back the same from both forms.
  for (const GetMenuConfigReq& r : *reqs) {
    // The array form holds menu_index then source_index in that order, while the object form names
    // the same two fields.
    json::Array pair{json::Value(r.menu_index), json::Value(r.source_index)};
    json::Object obj;
    obj.push_back("menu_index", json::Value(r.menu_index));
    obj.push_back("source_index", json::Value(r.source_index));
    auto a = common_tools::sql_lite::read_get_menu_config_req(json::Value(std::move(pair)));
    auto o = common_tools::sql_lite::read_get_menu_config_req(json::Value(std::move(obj)));
    if (!a || !o || !(*a == r) || !(*o == r)) __builtin_trap();
  }
  return 0;
}
