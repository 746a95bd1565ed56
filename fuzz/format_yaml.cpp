#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common_tools/format/yaml_reader.hpp"
#include "common_tools/format/yaml_writer.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // small documents expanded through aliases are the interesting ones
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto v = format::read_yaml(text);
  // The events the pretty printer writes from are checked exactly as the value is read.
  auto doc = format::read_yaml_document(text);
  if (v.has_value() != doc.has_value()) __builtin_trap();
  if (!v) {
    if (v.error().text != doc.error().text) __builtin_trap();
    return 0;
  }
  // What is written must read back as the same value.
  std::string once = format::write_yaml(*v);
  if (format::write_yaml(*doc) != once) __builtin_trap();
  std::string pieces;
  format::write_yaml(*doc, [&pieces](std::string_view p) { pieces += p; });
  if (pieces != once) __builtin_trap();
  auto again = format::read_yaml(once);
  if (!again || !(*again == *v)) __builtin_trap();
  if (format::write_yaml(*again) != once) __builtin_trap();
  return 0;
}
