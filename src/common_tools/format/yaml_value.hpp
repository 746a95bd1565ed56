#pragma once
// A YAML value as read from a document: mappings keep their first-read order.
#include <cstdint>
#include <string>
#include <vector>

namespace bren_vale::common_tools::format {

struct YamlValue {
  enum class Kind : std::uint8_t { Null, Bool, U64, I64, F64, Str, Seq, Map, Tagged };
  Kind kind = Kind::Null;
  union {
    bool b;
    std::uint64_t u;
    std::int64_t i;  // negative values only; others are held as u64
    double f;
  };
  std::string text;              // Str: the string; Tagged: the tag name after '!'
  std::vector<YamlValue> items;  // Seq: items; Map: key, value, key, value...; Tagged: the one value

  YamlValue() : u(0) {}
};

bool operator==(const YamlValue& a, const YamlValue& b);
std::size_t hash_value(const YamlValue& v);

}  // namespace bren_vale::common_tools::format
