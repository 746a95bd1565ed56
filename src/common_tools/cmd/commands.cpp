// The command table: the one place that names every command, its argument
// keys in reading order, and its body.
#include "common_tools/base64/text_conversions.hpp"
#include "common_tools/cmd/about.hpp"
#include "common_tools/cmd/dispatcher.hpp"
#include "common_tools/sql_lite/menu_store.hpp"

namespace bren_vale::cmd {

namespace {

namespace menu = common_tools::sql_lite;
using sql_lite::connection::SqlLiteState;

constexpr arg::Text kSource{"sourceString"};

std::vector<CommandEntry> build_table() {
  std::vector<CommandEntry> t;
  t.push_back(command("base64_encode", base64::base64_encode, kSource));
  t.push_back(command("base64_decode", base64::base64_decode, kSource));
  // base64_encode_of_image, base64_save_image
  t.push_back(command("to_cdb", base64::to_cdb, kSource));
  t.push_back(command("to_dbc", base64::to_dbc, kSource));
  t.push_back(command("url_encode", base64::url_encode, kSource));
  t.push_back(command("url_decode", base64::url_decode, kSource));
  // get_current_timestamp, format_datetime_to_timestamp, format_timestamp_to_datetime
  // digest_all
  // get_sm2_keypair, sm2_encrypt, sm2_decrypt, sm3_encrypt, sm4_encrypt, sm4_decrypt
  // get_qrcode, get_barcode, export_qrcode, export_barcode
  // format_pretty_json, format_pretty_yaml, format_pretty_xml
  t.push_back(command("get_about_version", get_about_version));
  t.push_back(command("get_menu_config", menu::get_menu_config, arg::State<SqlLiteState>{},
                      arg::RecordList<menu::GetMenuConfigReq>{"getMenuConfigReqs", menu::read_get_menu_config_req}));
  t.push_back(command("set_menu_index", menu::set_menu_index, arg::State<SqlLiteState>{}, arg::I32{"sourceIndex"},
                      arg::I32{"dstMenuIndex"}));
  return t;
}

}  // namespace

std::span<const CommandEntry> command_table() {
  static const std::vector<CommandEntry> table = build_table();
  return table;
}

}  // namespace bren_vale::cmd
