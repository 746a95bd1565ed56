#pragma once
// A YAML document read and checked, held as its events: the compact form that
// the pretty printer writes from, aliases standing where they were written.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace bren_vale::common_tools::format {

enum class YamlEventType : std::uint8_t { Scalar, SeqStart, SeqEnd, MapStart, MapEnd, Alias };

// Where a scalar's text is kept.
enum class YamlText : std::uint8_t {
  Source,  // unchanged in the source: most are
  Arena,   // in the arena, such as an escaped or a block scalar
  Long,    // unchanged in the source, too long for an event's length: index into `longs`
  Apart,   // in a text of its own, past what 32-bit arena offsets reach
};

// One event in 8 bytes: a document holds about one per 6 bytes of its text,
// and writing them to fresh memory is a good part of reading it. Marks are
// not kept: an error finds its event's mark by reading the text again. Tags,
// which few events have, are kept beside the events; so is how a scalar
// reads, which the writer works out again. Indices fit 32 bits, a call's
// text being under 4 GiB.
struct YamlEvent {
  static constexpr std::size_t kLengthLimit = (std::size_t{1} << 24) - 1;
  union {
    std::uint32_t value_off = 0;  // scalar: its text in the source or the arena; Long, Apart: an index
    std::uint32_t link;           // alias: index of the anchored event; collection start: index past its end event
  };
  std::uint32_t value_len : 24 = 0;  // Source and Arena
  YamlEventType type : 3 = YamlEventType::Scalar;
  YamlText text : 2 = YamlText::Source;
  bool is_plain : 1 = false;
  bool is_tagged : 1 = false;

  bool plain() const { return is_plain; }
  bool tagged() const { return is_tagged; }
};
static_assert(sizeof(YamlEvent) == 8);

// Views into the source text, which outlives the document.
struct YamlDocument {
  std::string_view source;
  std::vector<YamlEvent> events;
  std::string arena;
  std::vector<std::string_view> longs;
  std::vector<std::string> apart;
  std::vector<std::string> tags;
  std::vector<std::uint32_t> tag_events;  // the index of each tag's event, ascending

  std::string_view value(const YamlEvent& e) const {
    switch (e.text) {
      case YamlText::Source: return source.substr(e.value_off, e.value_len);
      case YamlText::Arena: return std::string_view(arena).substr(e.value_off, e.value_len);
      case YamlText::Long: return longs[e.value_off];
      case YamlText::Apart: break;
    }
    return apart[e.value_off];
  }
  // The tag of an event of `events`, or null for none.
  const std::string* tag(const YamlEvent& e) const {
    if (!e.tagged()) return nullptr;
    const auto at = static_cast<std::uint32_t>(&e - events.data());
    return &tags[static_cast<std::size_t>(std::lower_bound(tag_events.begin(), tag_events.end(), at) - tag_events.begin())];
  }
  // The name after '!' of a local tag; nothing for no tag or any other tag.
  std::optional<std::string_view> local_tag(const YamlEvent& e) const;
};

// A scalar as it reads.
struct YamlScalar {
  enum class Kind : std::uint8_t { Null, Bool, U64, I64, F64, Str };
  Kind kind = Kind::Null;
  bool b = false;
  std::uint64_t u = 0;
  std::int64_t i = 0;  // negative values only; others are held as u64
  double f = 0;
  std::string_view text;  // Str: a view of the document's text
};

// How a scalar event reads by its style and tag (a local tag aside); the
// error text lacks the path and the place, which the reader adds.
base::Result<YamlScalar> read_scalar(const YamlDocument& doc, const YamlEvent& e);

}  // namespace bren_vale::common_tools::format
