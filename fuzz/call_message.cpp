#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common_tools/cmd/reply_text.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"
#include "protocol/call_message.hpp"
#include "protocol/page_assets.hpp"
#include "tools/reply_literal.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

// A page's call message, and the same bytes as a request path of the page.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string buffer(text);
  auto m = protocol::read_call_message(buffer);
  if (m) {
    // Whatever is accepted can be answered, and a command's reply written as
    // a literal is its reply text as a JSON string.
    (void)protocol::reply_script(m->callback, json::Value(m->service_args()));
    cmd::ReplyText reply = cmd::reply_text(0, json::to_value(m->args()));
    std::string literal, expected;
    tools::write_reply_literal(literal, reply);
    json::write_string(expected, reply.text());
    if (literal != expected) __builtin_trap();
  } else {
    (void)protocol::json_error_script(m.error().text);
    // A refusal settles only through an id that the page can have named.
    if (auto id = m.error().error; id && protocol::read_reply_id(std::to_string(*id)) != id) __builtin_trap();
  }
  // A reply id is the number that its digits spell.
  if (auto id = protocol::read_reply_id(text)) {
    std::uint64_t n = 0;
    for (char c : text) {
      if (c < '0' || c > '9') __builtin_trap();
      n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (n != *id) __builtin_trap();
  }
  static const std::uint8_t kEmpty[] = {0x06};
  static const protocol::PageAsset kSet[] = {{"/index.html", kEmpty}, {"/a/index.html", kEmpty}};
  if (protocol::find_page_asset(kSet, text) == nullptr) __builtin_trap();
  (void)protocol::content_type(text, "/index.html", text);
  (void)protocol::brotli_decompress({data, size});
  return 0;
}
