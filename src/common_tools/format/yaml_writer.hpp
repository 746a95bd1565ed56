#pragma once
// Writes a checked document as one block-style YAML document: two-space
// indentation, no line folding, characters outside ASCII written as they are,
// strings in the plainest style that reads back as the same string, aliases
// written out as what they name. Ends with one line break; no "---" before
// and no "..." after.
#include <functional>
#include <string>
#include <string_view>

#include "common_tools/format/yaml_document.hpp"

namespace bren_vale::common_tools::format {

std::string write_yaml(const YamlDocument& doc);
// The same text given to `piece` in order, in pieces of about 64 KiB.
void write_yaml(const YamlDocument& doc, const std::function<void(std::string_view)>& piece);
// At most what writing an event adds, what a collection holds aside: its
// tag, a scalar's text with its escapes, and the lines of a scalar that are
// indented. What the check of repeated events charges for each one, before
// anything is written.
struct YamlWrittenSize {
  std::size_t bytes = 0, indented_lines = 0;
  // In all, with the line it starts, where it stands `depth` collections deep.
  std::size_t at(std::size_t depth) const;
};
YamlWrittenSize yaml_written_size(const YamlDocument& doc, const YamlEvent& e);

}  // namespace bren_vale::common_tools::format
