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

}  // namespace bren_vale::common_tools::format
