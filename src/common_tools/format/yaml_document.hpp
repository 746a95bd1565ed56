#pragma once
// A YAML document read and checked, held as its events: the compact form that
// the pretty printer writes from, aliases standing where they were written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "common_tools/format/yaml_value.hpp"

namespace bren_vale::format {

enum class YamlEventType : std::uint8_t { Scalar, SeqStart, SeqEnd, MapStart, MapEnd, Alias };

// Where a scalar's text is kept.
enum class YamlText : std::uint8_t {
  Source,  // unchanged in the source: most are
  Arena,   // in the arena, such as an escaped or a block scalar
  Apart,   // in a text of its own, past what 32-bit arena offsets reach
};

// One event in 16 bytes: a document holds about one per 6 bytes of its text.
// Marks are not kept: an error finds its event's mark by reading the text
// again. Indices fit 32 bits, a call's text being under 4 GiB.
struct YamlEvent {
  union {
    std::uint32_t value_off = 0;  // scalar: its text in the source or the arena; Apart: index into `apart`
    std::uint32_t link;           // alias: index of the anchored event; collection start: index past its end event
  };
  std::uint32_t value_len = 0;
  std::uint32_t tag = 0;  // 1 + index into the tags; 0 for none
  YamlEventType type{};
  bool plain = false;
  YamlText text = YamlText::Source;
  YamlValue::Kind kind = YamlValue::Kind::Null;  // scalar: how it read when checked
};

// Views into the source text, which outlives the document.
struct YamlDocument {
  std::string_view source;
  std::vector<YamlEvent> events;
  std::string arena;
  std::vector<std::string> apart;
  std::vector<std::string> tags;

  std::string_view value(const YamlEvent& e) const {
    switch (e.text) {
      case YamlText::Source: return source.substr(e.value_off, e.value_len);
      case YamlText::Arena: return std::string_view(arena).substr(e.value_off, e.value_len);
      case YamlText::Apart: break;
    }
    return apart[e.value_off];
  }
  // The name after '!' of a local tag; nothing for no tag or any other tag.
  std::optional<std::string_view> local_tag(const YamlEvent& e) const;
};

// A scalar as it reads: Null, Bool, U64, I64, F64 or Str (a view of the arena).
struct YamlScalar {
  YamlValue::Kind kind = YamlValue::Kind::Null;
  bool b = false;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
  std::string_view text;
};

// How a scalar event reads by its style and tag (a local tag aside); the
// error text lacks the path and the place, which the reader adds.
base::Result<YamlScalar> read_scalar(const YamlDocument& doc, const YamlEvent& e);

}  // namespace bren_vale::format
