// The command table: the one place that names every command, its argument
// keys in reading order, and its body.
#include "common_tools/base64/picture_base64.hpp"
#include "common_tools/base64/text_conversions.hpp"
#include "common_tools/cmd/about.hpp"
#include "common_tools/cmd/dispatcher.hpp"
#include "common_tools/picture/symbol_commands.hpp"

namespace bren_vale::cmd {

namespace {

constexpr arg::Text kSource{"sourceString"};

std::vector<CommandEntry> build_table() {
  std::vector<CommandEntry> t;
  t.push_back(command("base64_encode", base64::base64_encode, kSource));
  t.push_back(command("base64_decode", base64::base64_decode, kSource));
  t.push_back(command("base64_encode_of_image", base64::base64_encode_of_image, kSource));
  t.push_back(command("base64_save_image", base64::base64_save_image, kSource));
  t.push_back(command("to_cdb", base64::to_cdb, kSource));
  t.push_back(command("to_dbc", base64::to_dbc, kSource));
  t.push_back(command("url_encode", base64::url_encode, kSource));
  t.push_back(command("url_decode", base64::url_decode, kSource));
  // get_current_timestamp, format_datetime_to_timestamp, format_timestamp_to_datetime
  // digest_all
  // get_sm2_keypair, sm2_encrypt, sm2_decrypt, sm3_encrypt, sm4_encrypt, sm4_decrypt
  t.push_back(command("get_qrcode", picture::get_qrcode, kSource));
  t.push_back(command("get_barcode", picture::get_barcode, kSource));
  t.push_back(command("export_qrcode", picture::export_qrcode, kSource));
  t.push_back(command("export_barcode", picture::export_barcode, kSource));
  // format_pretty_json, format_pretty_yaml, format_pretty_xml
  t.push_back(command("get_about_version", get_about_version));
  // get_menu_config, set_menu_index
  return t;
}

}  // namespace

std::span<const CommandEntry> command_table() {
  static const std::vector<CommandEntry> table = build_table();
  return table;
}

}  // namespace bren_vale::cmd
