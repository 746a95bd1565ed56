// A tree written by the document writer: the tree is turned into the events
// of a document that holds it, every alias written out.
#include <cmath>
#include <string>

#include "common_tools/format/yaml_writer.hpp"
#include "fuzz/oracle/yaml_value.hpp"
#include "json/number_format.hpp"

namespace bren_vale::common_tools::format::oracle {

namespace {

// YAML spells the non-finite floats as .nan, .inf and -.inf, which the JSON formatter has no text
// for; every finite value goes through json::format_float.
std::string float_text(double f) {
  if (std::isnan(f)) return ".nan";
  if (std::isinf(f)) return f < 0 ? "-.inf" : ".inf";
  return json::format_float(f);
}

// A scalar event: a string quoted, any other kind plain, as the text it reads from.
void scalar(YamlDocument& doc, std::string_view text, bool plain) {
  YamlEvent e;
  e.type = YamlEventType::Scalar;
  e.is_plain = plain;
  // Text up to kLengthLimit bytes is appended to the shared arena and found by offset and length;
  // longer text is stored as its own string in apart, and value_off then holds its index there.
  if (text.size() <= YamlEvent::kLengthLimit) {
    e.text = YamlText::Arena;
    e.value_off = static_cast<std::uint32_t>(doc.arena.size());
    e.value_len = static_cast<std::uint32_t>(text.size());
    doc.arena += text;
  } else {
    e.text = YamlText::Apart;
    e.value_off = static_cast<std::uint32_t>(doc.apart.size());
    doc.apart.emplace_back(text);
  }
  doc.events.push_back(e);
}

// Appends the events of v in document order, recursing into the children of tagged values,
// sequences and maps.
void add(YamlDocument& doc, const YamlValue& v) {
  using K = YamlValue::Kind;
  switch (v.kind) {
    case K::Null: scalar(doc, "null", true); return;
    case K::Bool: scalar(doc, v.b ? "true" : "false", true); return;
    case K::U64: scalar(doc, std::to_string(v.u), true); return;
    case K::I64: scalar(doc, std::to_string(v.i), true); return;
    case K::F64: scalar(doc, float_text(v.f), true); return;
    case K::Str: scalar(doc, v.text, false); return;
    case K::Tagged: {
      // The tag is tied to the index of the child's first event, taken before the child is added,
      // so a tagged sequence marks its SeqStart.
      const std::size_t at = doc.events.size();
      doc.tags.push_back("!" + v.text);
      doc.tag_events.push_back(static_cast<std::uint32_t>(at));
      // A Tagged value must hold at least one item; only the first is written.
      add(doc, v.items[0]);
      doc.events[at].is_tagged = true;
      return;
    }
    case K::Seq:
    case K::Map: {
      const std::size_t start = doc.events.size();
      YamlEvent e;
      e.type = v.kind == K::Seq ? YamlEventType::SeqStart : YamlEventType::MapStart;
      doc.events.push_back(e);
      for (const YamlValue& item : v.items) add(doc, item);
      e.type = v.kind == K::Seq ? YamlEventType::SeqEnd : YamlEventType::MapEnd;
      doc.events.push_back(e);
      // link on the start event is the index just past its end event: an empty sequence at index 0
      // gives SeqStart, SeqEnd and link 2.
      doc.events[start].link = static_cast<std::uint32_t>(doc.events.size());
      return;
    }
  }
}

}  // namespace

// A fresh document per call, so arena offsets and tag indexes start at zero.
std::string write_yaml(const YamlValue& v) {
  YamlDocument doc;
  add(doc, v);
  return format::write_yaml(doc);
}

}  // namespace bren_vale::common_tools::format::oracle
