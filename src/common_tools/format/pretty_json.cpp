#include "common_tools/format/pretty_json.hpp"

#include "common_tools/json/pretty_writer.hpp"
#include "common_tools/json/reader.hpp"

namespace bren_vale::format {

cmd::CommandResult<std::string> format_pretty_json(std::string_view source) {
  auto value = json::parse(source);
  if (!value) return cmd::fail(value.error().text());
  std::string out;
  // Indentation makes the text grow; one reservation saves the copies of repeated growth.
  out.reserve(source.size() * 2 + 64);
  json::write_pretty(out, *value);
  return out;
}

}  // namespace bren_vale::format
