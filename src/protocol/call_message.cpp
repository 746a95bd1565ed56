/*
 * Reads the call message a page posts and builds the scripts that answer it. read_call_message
 * parses the buffer in place and checks cmd, callback, error and the optional service key. It
 * refuses duplicate routing keys and any id a double cannot hold. When the text is no JSON at all,
 * named_error_id scans it by hand to recover the failure id. reply_script and reply_function
 * produce JavaScript that calls the page's window function named after the id, or warns when that
 * function is gone.
 */
#include "protocol/call_message.hpp"

#include <array>
#include <bit>
#include <charconv>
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
  // Only a number read as an unsigned 64-bit integer passes. Any other number kind, and any value
  // that is not a number, gets the same text.
  if (v->kind() != json::Node::Kind::Number || v->number().kind != json::Number::Kind::U64)
    return std::unexpected("invalid type for field `" + std::string(key) + "`: expected an unsigned integer");
  return v->number().u64;
}

// The page names its functions by numbers: an id that a double does not hold
// would come back as another one.
bool double_holds(std::uint64_t n) { return n == 0 || std::bit_width(n) - std::countr_zero(n) <= 53; }

std::string inexact_id(std::string_view key) {
  return "invalid value for field `" + std::string(key) + "`: expected an unsigned integer that a double holds exactly";
}

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The failure id of a text that is no JSON (a lone surrogate in a string,
// say) but whose outer object still names each id once, as a number read as
// read_reply_id reads it. Strings are skipped whatever their escapes; a key
// written with escapes is not recognised.
std::optional<std::uint64_t> named_error_id(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && is_json_space(t[i])) ++i;
  if (i == t.size() || t[i] != '{') return std::nullopt;
  // Slot 0 holds callback and slot 1 holds error. counts records how often each key appears, so a
  // repeated key makes the id unusable.
  std::array<std::optional<std::uint64_t>, 2> ids;
  std::array<int, 2> counts{};
  std::size_t depth = 0;
  bool key_next = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '{' || c == '[') {
      // A key follows an opening brace or a comma only at depth one. Arrays raise the depth too,
      // so strings inside nested values are never taken as top-level keys.
      key_next = ++depth == 1;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) break;
    } else if (c == ',') {
      key_next = depth == 1;
    } else if (c == '"') {
      std::size_t end = i + 1;
      while (end < t.size() && t[end] != '"') end += t[end] == '\\' ? 2 : 1;
      if (end >= t.size()) break;
      const std::string_view key = t.substr(i + 1, end - i - 1);
      i = end;
      if (!key_next) continue;
      key_next = false;
      const int slot = key == "callback" ? 0 : key == "error" ? 1 : -1;
      if (slot < 0) continue;
      ++counts[slot];
      std::size_t at = end + 1;
      while (at < t.size() && is_json_space(t[at])) ++at;
      if (at == t.size() || t[at] != ':') continue;
      ++at;
      while (at < t.size() && is_json_space(t[at])) ++at;
      std::size_t digits = at;
      while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
      std::size_t after = digits;
      while (after < t.size() && is_json_space(t[after])) ++after;
      // The id counts only when its digits are followed by a comma or a closing brace. For
      // example, 12.5 or 12e3 leaves it unset.
      if (after < t.size() && (t[after] == ',' || t[after] == '}'))
        ids[slot] = read_reply_id(t.substr(at, digits - at));
    }
  }
  // Both keys must appear exactly once with readable ids. Only the error id is returned, as the id
  // of the failure function.
  if (counts[0] != 1 || counts[1] != 1 || !ids[0] || !ids[1]) return std::nullopt;
  return ids[1];
}

void append_single_quoted(std::string& out, std::string_view text) {
  out.push_back('\'');
  for (char c : text) {
    // Backslashes and single quotes are escaped so the compact JSON survives as a JavaScript
    // single-quoted literal handed to JSON.parse.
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

std::expected<CallMessage, Refusal> read_call_message(std::span<char> text) {
  auto parsed = json::Document::read_in_place(text);
  // A text refused as it stands, unchanged: it can still be scanned.
  if (!parsed) return std::unexpected(Refusal(parsed.error().text(), named_error_id({text.data(), text.size()})));
  CallMessage msg{std::move(*parsed), {}, 0, 0, std::nullopt};
  const json::Node obj = msg.message.root();
  if (!obj.is_object()) return std::unexpected(std::string("expected a JSON object"));

  std::string scratch;  // unused: the strings are decoded in place
  auto cmd = obj.find("cmd");
  if (!cmd) return std::unexpected(std::string("missing field `cmd`"));
  if (!cmd->is_string()) return std::unexpected(std::string("invalid type for field `cmd`: expected a string"));
  msg.cmd = cmd->text(scratch);
  auto callback = read_id(obj, "callback");
  if (!callback) return std::unexpected(callback.error().text);
  auto error = read_id(obj, "error");
  if (!error) return std::unexpected(error.error().text);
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
  // Members start at tape index 2, and the end is the index stored in tape()[1]. next is applied
  // twice to step over a key and then its value.
  for (std::uint32_t k = 2, end = doc.tape()[1]; k < end; k = doc.next(doc.next(k))) {
    const std::string_view key = json::Node(doc, k).text(scratch);
    std::size_t slot = key == "cmd" ? 0 : key == "callback" ? 1 : key == "error" ? 2 : 3;
    if (slot < 3 && ++seen[slot] > 1) return std::unexpected("duplicate field `" + std::string(key) + "`");
  }
  // double_holds counts the bits from the highest set bit down to the lowest: 2^60 spans 1 bit and
  // passes, while 2^53 + 1 spans 54 and is refused. A bad error id is refused with no id. A bad
  // callback id next to a good error id still carries that error id, so the failure function can
  // be called.
  if (!double_holds(msg.error)) return std::unexpected(inexact_id("error"));
  if (!double_holds(msg.callback)) return std::unexpected(Refusal(inexact_id("callback"), msg.error));
  return msg;
}

std::optional<std::uint64_t> read_reply_id(std::string_view text) {
  std::uint64_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // from_chars takes neither a sign nor spaces for an unsigned value, so "-5", " 5" and "5 " all
  // fail. An empty text is refused explicitly.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !double_holds(id)) return std::nullopt;
  return id;
}

std::string reply_rest_not_kept(std::uint64_t id, std::size_t budget_bytes) {
  return "the rest of reply " + std::to_string(id) +
         " is not kept: replies that the page does not fetch are dropped past " + std::to_string(budget_bytes >> 20) +
         " MiB";
}

std::string message_too_long(std::size_t limit_bytes) {
  return "the call message is longer than " + std::to_string(limit_bytes >> 20) + " MiB";
}

std::string json_error_text(std::string_view why) {
  std::string line = "JSON error: ";
  line.append(why);
  return line;
}

std::string json_error_script(std::string_view why) {
  std::string script = "console.error(";
  json::write_string(script, json_error_text(why));
  script += ");";
  return script;
}

std::string reply_script(std::uint64_t id, const json::Value& value) {
  std::string literal = json::to_compact(value);
  // Only arrays and objects longer than kParseThreshold bytes are wrapped in JSON.parse of a
  // quoted string. Scalars and smaller values go in as literal script text.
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
  // r[0] is the id and r[1] the value. The warning is put together at run time by joining the two
  // quoted halves around r[0].
  std::string s = "function(r){var f=window[\"_\"+r[0]];if(typeof f===\"function\"){f(r[1]);}else{console.warn(";
  json::write_string(s, kMissingBefore);
  s += "+r[0]+";
  json::write_string(s, kMissingAfter);
  s += ");}}";
  return s;
}

}  // namespace bren_vale::protocol
