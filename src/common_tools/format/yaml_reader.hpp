#pragma once
// Reads and checks one YAML document (YAML 1.1, libyaml): plain scalars
// resolved by the rules of yaml_scalar, core tags forcing their kind, local
// tags kept, aliases expanded under a nesting and a repetition limit, and
// duplicate keys refused. Reading stops at the first collection nested past
// the limit. Errors are the texts shown to the user.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "common_tools/format/yaml_document.hpp"

namespace bren_vale::common_tools::format {

// The document is kept as its events, with views into text.
base::Result<YamlDocument> read_yaml_document(std::string_view text);

}  // namespace bren_vale::common_tools::format
