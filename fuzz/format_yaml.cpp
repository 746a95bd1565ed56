#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common_tools/format/yaml_reader.hpp"
#include "common_tools/format/yaml_writer.hpp"
#include "fuzz/oracle/yaml_value.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;
using format::oracle::YamlValue;

namespace {

// No mapping of a checked document holds two equal keys, by the tree's own equality.
bool keys_distinct(const YamlValue& v) {
  for (const YamlValue& item : v.items)
    if (!keys_distinct(item)) return false;
  if (v.kind != YamlValue::Kind::Map) return true;
  for (std::size_t k = 0; k < v.items.size(); k += 2)
    for (std::size_t j = k + 2; j < v.items.size(); j += 2)
      if (v.items[k] == v.items[j]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // small documents expanded through aliases are the interesting ones
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = format::read_yaml_document(text);
  if (!doc) return 0;
  auto v = format::oracle::read_yaml(text);
  if (!v || !keys_distinct(*v)) __builtin_trap();
  // The events, aliases standing where they were written, are written as the tree is.
  std::string once = format::oracle::write_yaml(*v);
  if (format::write_yaml(*doc) != once) __builtin_trap();
  std::string pieces;
  format::write_yaml(*doc, [&pieces](std::string_view p) { pieces += p; });
  if (pieces != once) __builtin_trap();
  // What is written must read back as the same value.
  auto again = format::oracle::read_yaml(once);
  if (!again || !(*again == *v)) __builtin_trap();
  if (format::oracle::write_yaml(*again) != once) __builtin_trap();
  return 0;
}
