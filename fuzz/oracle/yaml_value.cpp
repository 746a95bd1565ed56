/*
 * Defines equality of the reference YAML tree. Kinds must match, scalars compare by value with NaN
 * equal to NaN, sequences compare in order, and tagged nodes compare by tag and value. Mappings
 * compare by keys rather than by entry order.
 */
#include "fuzz/oracle/yaml_value.hpp"

#include <cmath>

namespace bren_vale::common_tools::format::oracle {

namespace {

bool same_float(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Mappings compare without regard to entry order.
bool same_map(const YamlValue& a, const YamlValue& b) {
  // Each key of a is matched to the first equal key in b, whose value must then be equal; equal
  // item counts plus every key found make the mappings equal.
  if (a.items.size() != b.items.size()) return false;
  for (std::size_t k = 0; k < a.items.size(); k += 2) {
    bool found = false;
    for (std::size_t j = 0; j < b.items.size(); j += 2) {
      if (a.items[k] == b.items[j]) {
        if (!(a.items[k + 1] == b.items[j + 1])) return false;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

bool operator==(const YamlValue& a, const YamlValue& b) {
  using K = YamlValue::Kind;
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case K::Null: return true;
    case K::Bool: return a.b == b.b;
    case K::U64: return a.u == b.u;
    case K::I64: return a.i == b.i;
    case K::F64: return same_float(a.f, b.f);
    case K::Str: return a.text == b.text;
    case K::Seq: return a.items == b.items;
    case K::Map: return same_map(a, b);
    case K::Tagged: return a.text == b.text && a.items == b.items;
  }
  return false;
}

}  // namespace bren_vale::common_tools::format::oracle
