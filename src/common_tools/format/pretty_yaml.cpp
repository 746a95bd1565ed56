/*
 * Formats YAML by parsing one document with read_yaml_document and writing it back with
 * write_yaml, either at once or lazily for a reply. Each call first logs only the source's byte
 * count.
 */
#include "common_tools/format/pretty_yaml.hpp"

#include <memory>

#include "common_tools/format/yaml_reader.hpp"
#include "common_tools/format/yaml_writer.hpp"
#include "log/log.hpp"

namespace bren_vale::common_tools::format {

namespace {

base::Result<YamlDocument> read(std::string_view source) {
  // Only the size: pasted YAML is often a configuration file holding secrets.
  log::info(kLogTarget, "formatting a YAML text of " + std::to_string(source.size()) + " bytes");
  return read_yaml_document(source);
}

}  // namespace

base::Result<std::string> format_pretty_yaml(std::string_view source) {
  auto doc = read(source);
  if (!doc) return std::unexpected(std::move(doc.error()));
  return write_yaml(*doc);
}

base::Result<base::StreamedText> format_pretty_yaml_reply(std::string_view source) {
  auto doc = read(source);
  if (!doc) return std::unexpected(std::move(doc.error()));
  // Shared ownership keeps the parsed document alive for the write callback after this returns.
  // The size is an estimate: 800 source bytes give 900.
  auto held = std::make_shared<const YamlDocument>(std::move(*doc));
  base::StreamedText text;
  text.size = source.size() + source.size() / 8;
  text.write = [held](const base::StreamedText::Piece& piece) { write_yaml(*held, piece); };
  return text;
}

}  // namespace bren_vale::common_tools::format
