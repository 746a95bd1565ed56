// The tree of a document read and checked by the event reader. The checks
// are the event reader's own: what this adds is the expansion of aliases and
// the reading of each scalar as a value.
#include "common_tools/format/yaml_reader.hpp"
#include "fuzz/oracle/yaml_value.hpp"

namespace bren_vale::common_tools::format::oracle {

namespace {

YamlValue value_of(const YamlScalar& s) {
  using K = YamlScalar::Kind;
  YamlValue v;
  switch (s.kind) {
    case K::Null: break;
    case K::Bool: v.kind = YamlValue::Kind::Bool; v.b = s.b; break;
    case K::U64: v.kind = YamlValue::Kind::U64; v.u = s.u; break;
    case K::I64: v.kind = YamlValue::Kind::I64; v.i = s.i; break;
    case K::F64: v.kind = YamlValue::Kind::F64; v.f = s.f; break;
    case K::Str: v.kind = YamlValue::Kind::Str; v.text = s.text; break;
  }
  return v;
}

struct Tree {
  const YamlDocument& doc;

  const YamlEvent& at(std::size_t n) const { return doc.events[n]; }
  // The event after the node at n and all it holds.
  std::size_t skip(std::size_t n) const {
    const YamlEventType t = at(n).type;
    return t == YamlEventType::SeqStart || t == YamlEventType::MapStart ? at(n).link : n + 1;
  }

  YamlValue node(std::size_t n) const {
    const YamlEvent& e = at(n);
    if (e.type == YamlEventType::Alias) return node(e.link);
    YamlValue v;
    if (e.type == YamlEventType::Scalar) {
      v = value_of(*read_scalar(doc, e));  // the document was checked, so every scalar reads
    } else {
      const bool seq = e.type == YamlEventType::SeqStart;
      v.kind = seq ? YamlValue::Kind::Seq : YamlValue::Kind::Map;
      for (std::size_t c = n + 1; c + 1 < e.link; c = skip(c)) v.items.push_back(node(c));
    }
    auto tag = doc.local_tag(e);
    if (!tag) return v;
    YamlValue tagged;
    tagged.kind = YamlValue::Kind::Tagged;
    tagged.text = *tag;
    tagged.items.push_back(std::move(v));
    return tagged;
  }
};

}  // namespace

base::Result<YamlValue> read_yaml(std::string_view text) {
  auto doc = read_yaml_document(text);
  if (!doc) return std::unexpected(std::move(doc.error()));
  return Tree{*doc}.node(0);
}

}  // namespace bren_vale::common_tools::format::oracle
