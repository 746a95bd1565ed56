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
// At most the bytes that writing the event adds where it stands `depth`
// collections deep, what a collection holds aside: its line's start, its tag
// and a scalar's text, escapes and the indentation of each line it breaks
// onto. What the check of repeated events charges for each one, before
// anything is written.
std::size_t yaml_event_written_size(const YamlDocument& doc, const YamlEvent& e, std::size_t depth);

}  // namespace bren_vale::common_tools::format
