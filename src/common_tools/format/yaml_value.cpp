/*
 * Equality and hashing for YamlValue, kept consistent so that equal values hash alike: maps ignore
 * entry order, and floats treat every NaN as equal and 0.0 as equal to -0.0.
 */
#include "common_tools/format/yaml_value.hpp"

#include <cmath>
#include <functional>

namespace bren_vale::common_tools::format {

namespace {

// NaN equals NaN here, unlike with ==, so a value holding NaN equals itself.
bool same_float(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Mappings compare without regard to entry order.
bool same_map(const YamlValue& a, const YamlValue& b) {
  if (a.items.size() != b.items.size()) return false;
  // Each key of a is found in b by a linear scan, and its value must then be equal.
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
    // A tagged value compares its tag name and its one wrapped value.
    case K::Tagged: return a.text == b.text && a.items == b.items;
  }
  return false;
}

std::size_t hash_value(const YamlValue& v) {
  using K = YamlValue::Kind;
  // The kind seeds the hash, so false and unsigned 0 start apart.
  std::size_t h = static_cast<std::size_t>(v.kind) * 0x9E3779B97F4A7C15ull;
  auto mix = [&h](std::size_t x) { h ^= x + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  switch (v.kind) {
    case K::Null: break;
    case K::Bool: mix(v.b); break;
    case K::U64: mix(std::hash<std::uint64_t>{}(v.u)); break;
    case K::I64: mix(std::hash<std::int64_t>{}(v.i)); break;
    // NaNs hash to 1 and both zeros to 0, matching same_float.
    case K::F64: mix(std::isnan(v.f) ? 1 : v.f == 0 ? 0 : std::hash<double>{}(v.f)); break;
    case K::Str: mix(std::hash<std::string>{}(v.text)); break;
    case K::Seq:
      for (const auto& item : v.items) mix(hash_value(item));
      break;
    case K::Map: {
      // A sum ignores order, as same_map does. The factor 31 keeps swapping a key and its value
      // from giving the same sum.
      std::size_t sum = 0;  // order-independent
      for (std::size_t k = 0; k < v.items.size(); k += 2) sum += hash_value(v.items[k]) * 31 + hash_value(v.items[k + 1]);
      mix(sum);
      break;
    }
    case K::Tagged:
      mix(std::hash<std::string>{}(v.text));
      mix(hash_value(v.items[0]));
      break;
  }
  return h;
}

}  // namespace bren_vale::common_tools::format
