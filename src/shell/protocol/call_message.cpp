/*
 * Turns the text a page posts into a CallMessage and builds the scripts run back in the page. The
 * message is parsed with the JSON reader; `cmd` must be a string, `callback` and `error` unsigned
 * integers, and `__service` a string when present. Because the reader keeps only the last of a
 * repeated member, the raw text is scanned again to refuse repeats of the three required names.
 * Every other member goes to `args`.
 */
#include "shell/protocol/call_message.hpp"

#include <array>
#include <vector>

#include "common_tools/json/reader.hpp"
#include "common_tools/json/writer.hpp"

namespace bren_vale::shell {

namespace {

// Objects large enough that parsing a string literal beats the JS parser.
constexpr std::size_t kParseThreshold = 10240;

// The decoded member names of the top level of a well-formed JSON object, in
// text order and with repeats (the reader keeps only the last of a repeat).
std::vector<std::string> top_level_keys(std::string_view text) {
  std::vector<std::string> keys;
  int depth = 0;
  bool expect_key = false;
  // Strings are skipped whole, stepping over escapes, and depth counts braces and brackets. A
  // string counts as a key only at depth 1 right after `{` or `,`. In {"cmd":"a","x":[1,"cmd"]}
  // this yields cmd and x: the value "a" comes after a key, and the inner "cmd" is at depth 2.
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      if (depth == 1 && expect_key) {
        // Decoding the quoted slice makes an escaped spelling of a name compare equal to its plain
        // form.
        auto key = json::parse(text.substr(i, j - i + 1));
        if (key && key->is_string()) keys.push_back(std::move(key->as_string()));
        expect_key = false;
      }
      i = j;
    } else if (c == '{' || c == '[') {
      ++depth;
      expect_key = depth == 1 && c == '{';
    } else if (c == '}' || c == ']') {
      --depth;
    } else if (c == ',' && depth == 1) {
      expect_key = true;
    }
  }
  return keys;
}

std::expected<std::uint64_t, std::string> read_id(json::Object& obj, std::string_view key) {
  json::Value* v = obj.find(key);
  if (v == nullptr) return std::unexpected("missing field `" + std::string(key) + "`");
  if (!v->is_u64())
    return std::unexpected("invalid type for field `" + std::string(key) + "`: expected an unsigned integer");
  return v->as_u64();
}

// Escapes backslash and quote so compact JSON survives inside a JS string literal: {"a":"it's"}
// becomes '{"a":"it\'s"}'.
void append_single_quoted(std::string& out, std::string_view text) {
  out.push_back('\'');
  for (char c : text) {
    if (c == '\\' || c == '\'') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('\'');
}

}  // namespace

std::expected<CallMessage, std::string> read_call_message(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed) return std::unexpected(parsed.error().text());
  if (!parsed->is_object()) return std::unexpected(std::string("expected a JSON object"));
  json::Object& obj = parsed->as_object();

  CallMessage msg;
  json::Value* cmd = obj.find("cmd");
  if (cmd == nullptr) return std::unexpected(std::string("missing field `cmd`"));
  if (!cmd->is_string()) return std::unexpected(std::string("invalid type for field `cmd`: expected a string"));
  msg.cmd = std::move(cmd->as_string());
  auto callback = read_id(obj, "callback");
  if (!callback) return std::unexpected(callback.error());
  auto error = read_id(obj, "error");
  if (!error) return std::unexpected(error.error());
  msg.callback = *callback;
  msg.error = *error;
  if (json::Value* service = obj.find(kServiceKey)) {
    if (!service->is_string())
      return std::unexpected("invalid type for field `" + std::string(kServiceKey) + "`: expected a string");
    msg.service = std::move(service->as_string());
  }

  // This runs after the type checks, so {"cmd":"a","cmd":"b",...} fails here even though the
  // reader kept a valid "b". Names outside the three go to slot 3 and are never counted.
  std::array<int, 3> seen{};
  for (const std::string& key : top_level_keys(text)) {
    std::size_t slot = key == "cmd" ? 0 : key == "callback" ? 1 : key == "error" ? 2 : 3;
    if (slot < 3 && ++seen[slot] > 1) return std::unexpected("duplicate field `" + key + "`");
  }

  // Members are copied in the reader's order, which holds only the last of any repeated name.
  std::vector<json::Member> rest;
  for (const json::Member& m : obj) {
    if (m.first == "cmd" || m.first == "callback" || m.first == "error" || m.first == kServiceKey) continue;
    rest.emplace_back(m.first, m.second);
  }
  msg.args = json::Object(std::move(rest));
  return msg;
}

std::string json_error_script(std::string_view why) {
  std::string line = "JSON error: ";
  line.append(why);
  std::string script = "console.error(";
  // write_string emits a quoted, escaped JSON string, which is also a valid JS literal.
  json::write_string(script, line);
  script += ");";
  return script;
}

std::string reply_script(std::uint64_t id, const json::Value& value) {
  std::string name = "_" + std::to_string(id);
  std::string literal = json::to_compact(value);
  // Only objects and arrays over 10240 bytes are wrapped, so a 20000-byte array becomes
  // JSON.parse('...'). Strings and numbers stay inline.
  if ((value.is_object() || value.is_array()) && literal.size() > kParseThreshold) {
    std::string parsed = "JSON.parse(";
    append_single_quoted(parsed, literal);
    parsed += ")";
    literal = std::move(parsed);
  }
  std::string warning = "[brenvale] callback id " + std::to_string(id) +
                        " not found: the page was reloaded while an operation was still running";
  std::string s;
  // The extra 200 bytes cover the fixed wrapper and the warning text.
  s.reserve(literal.size() + 200);
  // The name is `_` plus digits, so it needs no escaping inside the quotes.
  s += "(function(){var f=window[\"";
  s += name;
  s += "\"];if(typeof f===\"function\"){f(";
  s += literal;
  s += ");}else{console.warn(";
  json::write_string(s, warning);
  s += ");}})();";
  return s;
}

}  // namespace bren_vale::shell
