#pragma once
// Reads one YAML document (YAML 1.1, libyaml) into a YamlValue: plain scalars
// resolved by the rules of yaml_scalar, core tags forcing their kind, local
// tags kept, aliases expanded under a nesting and a repetition limit, and
// duplicate keys refused. Reading stops at the first collection nested past
// the limit. Errors are the texts shown to the user.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "common_tools/format/yaml_document.hpp"
#include "common_tools/format/yaml_value.hpp"

namespace bren_vale::common_tools::format {

base::Result<YamlValue> read_yaml(std::string_view text);
// The same reading and checks, the same errors; the document is kept as its
// events rather than built into a value, with views into text.
base::Result<YamlDocument> read_yaml_document(std::string_view text);

}  // namespace bren_vale::common_tools::format
