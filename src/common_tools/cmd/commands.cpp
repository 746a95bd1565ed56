// The command table: the one place that names every command, its argument
// keys in reading order, and its body.
#include "common_tools/base64/picture_base64.hpp"
#include "common_tools/base64/text_base64.hpp"
#include "common_tools/cmd/about.hpp"
#include "common_tools/cmd/dispatcher.hpp"
#include "common_tools/crypto_algorithm/sm2_commands.hpp"
#include "common_tools/crypto_algorithm/sm3_sm4_commands.hpp"
#include "common_tools/digest/digest.hpp"
#include "common_tools/format/pretty_json.hpp"
#include "common_tools/format/pretty_xml.hpp"
#include "common_tools/format/pretty_yaml.hpp"
#include "common_tools/picture/symbol_commands.hpp"
#include "common_tools/sql_lite/menu_store.hpp"
#include "common_tools/timestamp/timestamp.hpp"
#include "common_tools/url/url.hpp"
#include "common_tools/width/width.hpp"

namespace bren_vale::common_tools::cmd {

namespace {

namespace menu = common_tools::sql_lite;

// Shared by every command that takes one source text.
constexpr arg::Text kSource{"sourceString"};
// Both SM2 commands read the same record under the same key.
constexpr arg::Record<crypto_algorithm::Sm2EncryptRequest> kSm2Request{"sm2EncryptRequest",
                                                                       crypto_algorithm::read_sm2_encrypt_request};
constexpr arg::Record<crypto_algorithm::Sm4EncryptRequest> kSm4Request{"sm4EncryptRequest",
                                                                       crypto_algorithm::read_sm4_encrypt_request};

// Lookup walks this table in order and takes the first matching name, so a repeated name would
// leave its later entry unreachable.
std::vector<CommandEntry> build_table() {
  std::vector<CommandEntry> t;
  // The streamed variant is used here, so a long Base64 reply is written in pieces instead of
  // being held whole.
  t.push_back(command("base64_encode", base64::base64_encode_reply, kSource));
  t.push_back(command("base64_decode", base64::base64_decode, kSource));
  t.push_back(command("base64_encode_of_image", base64::base64_encode_of_image, kSource));
  t.push_back(command("base64_save_image", base64::base64_save_image, kSource));
  t.push_back(command("to_cdb", width::to_cdb, kSource));
  t.push_back(command("to_dbc", width::to_dbc, kSource));
  t.push_back(command("url_encode", url::url_encode, kSource));
  t.push_back(command("url_decode", url::url_decode, kSource));
  // A command with no argument kinds runs its body with no parameters and records no keys.
  t.push_back(command("get_current_timestamp", timestamp::get_current_timestamp));
  t.push_back(command("format_datetime_to_timestamp", timestamp::format_datetime_to_timestamp, kSource));
  t.push_back(command("format_timestamp_to_datetime", timestamp::format_timestamp_to_datetime,
                      arg::I64{"sourceTimestamp"}));
  // Both options are optional kinds: an absent key or JSON null gives an empty optional rather
  // than a refusal.
  t.push_back(command("digest_all", digest::digest_all, arg::OptionalText{"sourceStringOption"},
                      arg::OptionalTextList{"fileListOption"}));
  t.push_back(command("get_sm2_keypair", crypto_algorithm::get_sm2_keypair));
  t.push_back(command("sm2_encrypt", crypto_algorithm::sm2_encrypt, kSm2Request));
  t.push_back(command("sm2_decrypt", crypto_algorithm::sm2_decrypt, kSm2Request));
  t.push_back(command("sm3_encrypt", crypto_algorithm::sm3_encrypt, kSource));
  t.push_back(command("sm4_encrypt", crypto_algorithm::sm4_encrypt, kSm4Request));
  t.push_back(command("sm4_decrypt", crypto_algorithm::sm4_decrypt, kSm4Request));
  t.push_back(command("get_qrcode", picture::get_qrcode, kSource));
  t.push_back(command("get_barcode", picture::get_barcode, kSource));
  t.push_back(command("export_qrcode", picture::export_qrcode, kSource));
  t.push_back(command("export_barcode", picture::export_barcode, kSource));
  t.push_back(command("format_pretty_json", format::format_pretty_json_reply, kSource));
  t.push_back(command("format_pretty_yaml", format::format_pretty_yaml_reply, kSource));
  t.push_back(command("format_pretty_xml", format::format_pretty_xml, kSource));
  t.push_back(command("get_about_version", get_about_version));
  // The state kind has no key, so it is skipped in the key list, and it is never read from the
  // arguments; a call without that state is refused with "state not managed".
  t.push_back(command("get_menu_config", menu::get_menu_config, arg::State<&States::sql_lite>{},
                      arg::RecordList<menu::GetMenuConfigReq>{"getMenuConfigReqs", menu::read_get_menu_config_req}));
  // The arguments are read in the order given here, and the first one that fails rejects the call.
  t.push_back(command("set_menu_index", menu::set_menu_index, arg::State<&States::sql_lite>{}, arg::I32{"sourceIndex"},
                      arg::I32{"dstMenuIndex"}));
  return t;
}

}  // namespace

std::span<const CommandEntry> command_table() {
  // The table is built on the first call only, and the returned span stays valid for the rest of
  // the program.
  static const std::vector<CommandEntry> table = build_table();
  return table;
}

}  // namespace bren_vale::common_tools::cmd
