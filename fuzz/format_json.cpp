#include <cstddef>
#include <cstdint>
#include <string>

#include "base/codec/utf8.hpp"
#include "common_tools/cmd/reply_text.hpp"
#include "common_tools/format/pretty_json.hpp"
#include "fuzz/oracle/value_reader.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"
#include "tools/reply_literal.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!base::codec::check_utf8(text)) return 0;
  auto r = format::format_pretty_json(text);
  // The tape and its writer give what the value tree and its writer gave:
  // the same text, or the same error text.
  auto want = json::oracle::parse(text);
  if (r.has_value() != want.has_value()) __builtin_trap();
  if (!r) {
    if (r.error().text != want.error().text()) __builtin_trap();
    return 0;
  }
  if (*r != json::oracle::to_pretty(*want)) __builtin_trap();
  // The reply, escaped while it is written, holds the same text escaped afterwards.
  auto streamed = format::format_pretty_json_reply(text);
  if (!streamed) __builtin_trap();
  const cmd::ReplyText got = cmd::reply_text(0, std::move(*streamed)), whole = cmd::reply_text(0, json::Value(*r));
  if (got.text() != whole.text()) __builtin_trap();
  std::string got_literal, whole_literal;
  tools::write_reply_literal(got_literal, got);
  tools::write_reply_literal(whole_literal, whole);
  if (got_literal != whole_literal) __builtin_trap();
  auto back = json::parse(*r);
  if (!back || json::to_compact(*back) != json::to_compact(*want)) __builtin_trap();
  auto again = format::format_pretty_json(*r);
  if (!again || *again != *r) __builtin_trap();
  return 0;
}
