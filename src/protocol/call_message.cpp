#include "protocol/call_message.hpp"

#include <array>
#include <vector>

#include "json/reader.hpp"
#include "json/writer.hpp"

namespace bren_vale::protocol {

namespace {

// Objects large enough that parsing a string literal beats the JS parser.
constexpr std::size_t kParseThreshold = 10240;

bool is_routing_key(std::string_view key) {
  return key == "cmd" || key == "callback" || key == "error" || key == kServiceKey;
}

// The reasons for an unreadable message are ours, in the argument reasons' wording; only the console
// line's "JSON error: " lead is kept as it always was.
base::Result<std::uint64_t> read_id(json::Node obj, std::string_view key) {
  auto v = obj.find(key);
  if (!v) return std::unexpected("missing field `" + std::string(key) + "`");
  if (v->kind() != json::Node::Kind::Number || v->number().kind != json::Number::Kind::U64)
    return std::unexpected("invalid type for field `" + std::string(key) + "`: expected an unsigned integer");
  return v->number().u64;
}

void append_single_quoted(std::string& out, std::string_view text) {
  out.push_back('\'');
  for (char c : text) {
    if (c == '\\' || c == '\'') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('\'');
}

void open_reply_script(std::string& s, std::uint64_t id) {
  s += "(function(){var f=window[\"_";
  s += std::to_string(id);
  s += "\"];if(typeof f===\"function\"){f(";
}

constexpr std::string_view kMissingBefore = "[brenvale] callback id ";
constexpr std::string_view kMissingAfter = " not found: the page was reloaded while an operation was still running";

void close_reply_script(std::string& s, std::uint64_t id) {
  std::string warning = std::string(kMissingBefore) + std::to_string(id) + std::string(kMissingAfter);
  s += ");}else{console.warn(";
  json::write_string(s, warning);
  s += ");}})();";
}

}  // namespace

json::Object CallMessage::service_args() const {
  json::Value all = json::to_value(args());
  std::vector<json::Member> rest;
  for (const json::Member& m : all.as_object())
    if (!is_routing_key(m.first)) rest.push_back(m);
  return json::Object(std::move(rest));
}

base::Result<CallMessage> read_call_message(std::span<char> text) {
  auto parsed = json::Document::read_in_place(text);
  if (!parsed) return std::unexpected(parsed.error().text());
  CallMessage msg{std::move(*parsed), {}, 0, 0, std::nullopt};
  const json::Node obj = msg.message.root();
  if (!obj.is_object()) return std::unexpected(std::string("expected a JSON object"));

  std::string scratch;  // unused: the strings are decoded in place
  auto cmd = obj.find("cmd");
  if (!cmd) return std::unexpected(std::string("missing field `cmd`"));
  if (!cmd->is_string()) return std::unexpected(std::string("invalid type for field `cmd`: expected a string"));
  msg.cmd = cmd->text(scratch);
  auto callback = read_id(obj, "callback");
  if (!callback) return std::unexpected(callback.error());
  auto error = read_id(obj, "error");
  if (!error) return std::unexpected(error.error());
  msg.callback = *callback;
  msg.error = *error;
  if (auto service = obj.find(kServiceKey)) {
    if (!service->is_string())
      return std::unexpected("invalid type for field `" + std::string(kServiceKey) + "`: expected a string");
    msg.service = service->text(scratch);
  }

  // A routing key given twice is refused; the members in the order written.
  std::array<int, 3> seen{};
  const json::Document& doc = msg.message;
  for (std::uint32_t k = 2, end = doc.tape()[1]; k < end; k = doc.next(doc.next(k))) {
    const std::string_view key = json::Node(doc, k).text(scratch);
    std::size_t slot = key == "cmd" ? 0 : key == "callback" ? 1 : key == "error" ? 2 : 3;
    if (slot < 3 && ++seen[slot] > 1) return std::unexpected("duplicate field `" + std::string(key) + "`");
  }
  return msg;
}

std::string json_error_script(std::string_view why) {
  std::string line = "JSON error: ";
  line.append(why);
  std::string script = "console.error(";
  json::write_string(script, line);
  script += ");";
  return script;
}

std::string reply_script(std::uint64_t id, const json::Value& value) {
  std::string literal = json::to_compact(value);
  if ((value.is_object() || value.is_array()) && literal.size() > kParseThreshold) {
    std::string parsed = "JSON.parse(";
    append_single_quoted(parsed, literal);
    parsed += ")";
    literal = std::move(parsed);
  }
  std::string s;
  s.reserve(literal.size() + 200);
  open_reply_script(s, id);
  s += literal;
  close_reply_script(s, id);
  return s;
}

std::string reply_function() {
  std::string s = "function(r){var f=window[\"_\"+r[0]];if(typeof f===\"function\"){f(r[1]);}else{console.warn(";
  json::write_string(s, kMissingBefore);
  s += "+r[0]+";
  json::write_string(s, kMissingAfter);
  s += ");}}";
  return s;
}

}  // namespace bren_vale::protocol
