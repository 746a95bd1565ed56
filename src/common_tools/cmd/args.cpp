/*
 * Reads each argument kind from a JSON node or value, refusing with a reason that names the
 * expected type. Text reads in place: the node's text is either a view into the received message
 * or a decoded copy in scratch, and only the copy is kept owned. The other kinds work on a value
 * that the dispatcher has already converted, so they may move texts out of it.
 */
#include "common_tools/cmd/args.hpp"

#include "json/reader.hpp"

namespace bren_vale::common_tools::cmd {

namespace arg {

namespace {

base::Result<std::string> read_text(json::Value& v) {
  if (!v.is_string()) return std::unexpected(json::invalid_type(v, "a string"));
  // The string is moved out, which leaves the value emptied; callers pass a converted copy that is
  // not read again.
  return std::move(v.as_string());
}

}  // namespace

base::Result<TextArg> Text::read(json::Node v) {
  if (!v.is_string()) return std::unexpected(json::invalid_type(json::to_value(v), "a string"));
  std::string scratch;
  std::string_view text = v.text(scratch);
  // A view that points into scratch means the text had to be decoded, so scratch is owned; the
  // comparison is made before the move.
  if (text.data() == scratch.data()) return TextArg(std::move(scratch));
  return TextArg(text);
}

base::Result<std::int32_t> I32::read(json::Value& v) { return json::read_i32(v); }

base::Result<std::int64_t> I64::read(json::Value& v) { return json::read_i64(v); }

// JSON null never reaches here, because the dispatcher reads it as absent, so any other non-string
// value is refused.
base::Result<std::optional<std::string>> OptionalText::read(json::Value& v) {
  auto r = read_text(v);
  if (!r) return std::unexpected(std::move(r.error()));
  return std::optional<std::string>(std::move(*r));
}

base::Result<std::optional<std::vector<std::string>>> OptionalTextList::read(json::Value& v) {
  // The first element that is not a string refuses the whole list with that element's reason.
  if (!v.is_array()) return std::unexpected(json::invalid_type(v, "a sequence"));
  std::vector<std::string> out;
  out.reserve(v.as_array().size());
  for (auto& e : v.as_array()) {
    auto r = read_text(e);
    if (!r) return std::unexpected(std::move(r.error()));
    out.push_back(std::move(*r));
  }
  return std::optional<std::vector<std::string>>(std::move(out));
}

}  // namespace arg
}  // namespace bren_vale::common_tools::cmd
