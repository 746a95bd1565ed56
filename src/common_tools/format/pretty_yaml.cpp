#include "common_tools/format/pretty_yaml.hpp"

#include "common_tools/format/yaml_reader.hpp"
#include "common_tools/format/yaml_writer.hpp"
#include "log/log.hpp"

namespace bren_vale::format {

base::Result<std::string> format_pretty_yaml(std::string_view source) {
  // Only the size: pasted YAML is often a configuration file holding secrets.
  log::info(kLogTarget, "formatting a YAML text of " + std::to_string(source.size()) + " bytes");
  auto doc = read_yaml_document(source);
  if (!doc) return std::unexpected(std::move(doc.error()));
  return write_yaml(*doc);
}

}  // namespace bren_vale::format
