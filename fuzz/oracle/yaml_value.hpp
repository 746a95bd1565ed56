#pragma once
// The value tree that the YAML reader once built, kept as the reference that
// the fuzz target and the round-trip test hold the event reader and the
// writer to: a tree read from a checked document's events, and written by
// turning it back into events.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace bren_vale::common_tools::format::oracle {

// A YAML value as read from a document: mappings keep their first-read order.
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

// Mappings compare without regard to entry order; a NaN equals a NaN.
bool operator==(const YamlValue& a, const YamlValue& b);

// The document as read_yaml_document reads and checks it, built into a tree:
// aliases expanded, a local tag wrapping its node.
base::Result<YamlValue> read_yaml(std::string_view text);
// The text write_yaml writes for the same value given as a document's events.
std::string write_yaml(const YamlValue& v);

}  // namespace bren_vale::common_tools::format::oracle
