#pragma once
// A YAML document read and checked, held as its events: the compact form that
// the pretty printer writes from, aliases standing where they were written.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common_tools/format/yaml_value.hpp"

namespace bren_vale::format {

enum class YamlEventType : std::uint8_t { Scalar, SeqStart, SeqEnd, MapStart, MapEnd, Alias };

// One event in 24 bytes: a document holds about one per 6 bytes of its text.
// Indices fit 32 bits, a call's text being under 4 GiB; the value arena can
// outgrow the text (escapes such as \L), so its offset does not. Marks are
// not kept: an error finds its event's mark by reading the text again.
struct YamlEvent {
  std::uint64_t value_off = 0;  // scalar text in the source or the arena
  std::uint32_t value_len = 0;
  std::uint32_t tag = 0;   // 1 + index into the tags; 0 for none
  std::uint32_t link = 0;  // alias: index of the anchored event; collection start: index past its end event
  YamlEventType type{};
  bool plain = false;
  bool in_source = false;  // the scalar's text stands unchanged in the source
};

// Views into the source text, which outlives the document.
struct YamlDocument {
  std::string_view source;
  std::vector<YamlEvent> events;
  std::string arena;  // scalar texts that differ from the source, such as escaped ones
  std::vector<std::string> tags;

  std::string_view value(const YamlEvent& e) const {
    return std::string_view(e.in_source ? source : std::string_view(arena)).substr(e.value_off, e.value_len);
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
std::expected<YamlScalar, std::string> read_scalar(const YamlDocument& doc, const YamlEvent& e);

}  // namespace bren_vale::format
