// Generated documents: what the writer produces reads back as the same value,
// and (for text that libyaml's emitter treats alike) is laid out exactly as
// libyaml lays out the same events.
#include <gtest/gtest.h>
#include <yaml.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "common_tools/format/yaml_reader.hpp"
#include "common_tools/format/yaml_scalar.hpp"
#include "common_tools/format/yaml_writer.hpp"
#include "fuzz/oracle/yaml_value.hpp"
#include "json/number_format.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;
using format::oracle::YamlValue;
using K = YamlValue::Kind;

namespace {

// Fragments joined into strings, among them: the empty string; YAML indicators; words that read as
// other kinds when plain (true, null, ~, digits); line and paragraph breaks; a tab; DEL; a
// no-break space; and wide characters.
const char* kPieces[] = {"",  " ",  "\n", ":",  "#",  "-",   "'",   "\"",   "\t",   "é",  "中", "\u2028", "0",
                         "1", "x",  "true", "null", "~", "---", "? ", "a b", "\x7f", "[", ",", "\xc2\xa0", "|"};

YamlValue random_value(std::mt19937_64& rng, int depth, bool wide_chars) {
  YamlValue v;
  // Past depth 3 only kinds 0 to 5 (scalars) come up, which bounds nesting; kind 0 leaves the
  // default value.
  int kind = static_cast<int>(rng() % (depth > 3 ? 6 : 9));
  switch (kind) {
    case 0: break;
    case 1: v.kind = K::Bool; v.b = rng() % 2; break;
    // A random shift of 0 to 63 spreads values over every magnitude, down to 0 or 1 at a shift of
    // 63.
    case 2: v.kind = K::U64; v.u = rng() >> (rng() % 64); break;
    // Always negative, in [-2^62, -1].
    case 3: v.kind = K::I64; v.i = -static_cast<std::int64_t>(rng() >> 2) - 1; break;
    // Multiples of 1/64 up to 99999/64 are exact in binary; scaling by 1e20 or 1e-9 yields both
    // very large and very small floats.
    case 4: v.kind = K::F64; v.f = static_cast<double>(rng() % 100000) / 64.0 * ((rng() % 2) ? 1e20 : 1e-9); break;
    case 5:
      v.kind = K::Str;
      for (int n = static_cast<int>(rng() % 5); n > 0; --n) v.text += kPieces[rng() % std::size(kPieces)];
      // The emoji is added only when `wide_chars` is set; the layout test passes false.
      if (wide_chars && rng() % 4 == 0) v.text += "😀";
      break;
    case 6:
      v.kind = K::Seq;
      for (int n = static_cast<int>(rng() % 4); n > 0; --n) v.items.push_back(random_value(rng, depth + 1, wide_chars));
      break;
    case 7:
      v.kind = K::Map;
      for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
        // A key is built two levels deeper, so keys turn into scalars sooner than values.
        YamlValue key = random_value(rng, depth + 2, wide_chars);
        bool seen = false;
        // `items` alternates key and value, so only even slots are keys. A key equal to an earlier
        // one is dropped with its value, so a map can end with fewer than n entries.
        for (std::size_t k = 0; k < v.items.size(); k += 2) seen = seen || v.items[k] == key;
        if (seen) continue;
        v.items.push_back(std::move(key));
        v.items.push_back(random_value(rng, depth + 1, wide_chars));
      }
      break;
    default: {
      YamlValue inner = random_value(rng, depth + 1, wide_chars);
      // An inner value that is already tagged is returned as it is, so a value carries at most one
      // tag.
      if (inner.kind == K::Tagged) return inner;
      v.kind = K::Tagged;
      v.text = rng() % 2 ? "t" : "tag.x";
      v.items.push_back(std::move(inner));
    }
  }
  return v;
}

// The same value as libyaml events, asking for the style our writer wants.
struct LibyamlEmitter {
  // Emitter state. `out` collects everything the output handler is given.
  yaml_emitter_t e;
  std::string out;
  LibyamlEmitter() {
    yaml_emitter_initialize(&e);
    // A lambda without captures converts to the plain function pointer libyaml expects; returning
    // 1 reports a successful write.
    yaml_emitter_set_output(&e, [](void* data, unsigned char* b, size_t n) {
      static_cast<std::string*>(data)->append(reinterpret_cast<char*>(b), n);
      return 1;
    }, &out);
    // Non-ASCII text is written as it is rather than escaped, and a width of -1 turns off line
    // folding.
    yaml_emitter_set_unicode(&e, 1);
    yaml_emitter_set_width(&e, -1);
  }
  ~LibyamlEmitter() { yaml_emitter_delete(&e); }
  // libyaml's emitter takes over the event and frees its content. A failed ASSERT here returns
  // only from `emit`, with the failure still recorded.
  void emit(yaml_event_t& ev) { ASSERT_TRUE(yaml_emitter_emit(&e, &ev)) << e.problem; }

  void scalar(const std::string& text, yaml_scalar_style_t style, const std::string& tag) {
    yaml_event_t ev;
    // Both implicit flags are set only for an untagged scalar, so its tag is left out of the
    // output; a tagged scalar writes its tag.
    yaml_scalar_event_initialize(&ev, nullptr, tag.empty() ? nullptr : (yaml_char_t*)tag.c_str(),
                                 (yaml_char_t*)text.data(), static_cast<int>(text.size()), tag.empty(), tag.empty(), style);
    emit(ev);
  }

  void value(const YamlValue& v, const std::string& tag = "") {
    yaml_event_t ev;
    switch (v.kind) {
      case K::Null: scalar("null", YAML_PLAIN_SCALAR_STYLE, tag); break;
      case K::Bool: scalar(v.b ? "true" : "false", YAML_PLAIN_SCALAR_STYLE, tag); break;
      case K::U64: scalar(std::to_string(v.u), YAML_PLAIN_SCALAR_STYLE, tag); break;
      case K::I64: scalar(std::to_string(v.i), YAML_PLAIN_SCALAR_STYLE, tag); break;
      case K::F64: scalar(json::format_float(v.f), YAML_PLAIN_SCALAR_STYLE, tag); break;
      case K::Str: {
        yaml_scalar_style_t style = YAML_PLAIN_SCALAR_STYLE;
        // Text with a line break goes in a literal block. Text that is empty, would read as
        // another kind when plain (such as "true"), or is digits with a leading zero (such as
        // "0123") is single-quoted. Anything else is plain.
        if (v.text.find('\n') != std::string::npos)
          style = YAML_LITERAL_SCALAR_STYLE;
        else if (v.text.empty() || format::yaml_plain_kind(v.text) != format::PlainKind::Str ||
                 format::yaml_leading_zero_digits(v.text))
          style = YAML_SINGLE_QUOTED_SCALAR_STYLE;
        scalar(v.text, style, tag);
        break;
      }
      case K::Seq:
        // Implicit only when untagged, as with scalars.
        yaml_sequence_start_event_initialize(&ev, nullptr, tag.empty() ? nullptr : (yaml_char_t*)tag.c_str(), tag.empty(),
                                             YAML_BLOCK_SEQUENCE_STYLE);
        emit(ev);
        for (const auto& item : v.items) value(item);
        yaml_sequence_end_event_initialize(&ev);
        emit(ev);
        break;
      case K::Map:
        yaml_mapping_start_event_initialize(&ev, nullptr, tag.empty() ? nullptr : (yaml_char_t*)tag.c_str(), tag.empty(),
                                            YAML_BLOCK_MAPPING_STYLE);
        emit(ev);
        // Keys and values alternate in `items`, so emitting them in order gives the mapping's
        // pairs.
        for (const auto& item : v.items) value(item);
        yaml_mapping_end_event_initialize(&ev);
        emit(ev);
        break;
      // The tag goes on the inner value's own event, prefixed with '!'.
      case K::Tagged: value(v.items[0], "!" + v.text); break;
    }
  }

  std::string document(const YamlValue& v) {
    yaml_event_t ev;
    yaml_stream_start_event_initialize(&ev, YAML_UTF8_ENCODING);
    emit(ev);
    // Implicit start and end mean no "---" is written, and "..." only where libyaml insists on it.
    yaml_document_start_event_initialize(&ev, nullptr, nullptr, nullptr, 1);
    emit(ev);
    value(v);
    yaml_document_end_event_initialize(&ev, 1);
    emit(ev);
    yaml_stream_end_event_initialize(&ev);
    emit(ev);
    return out;
  }
};

TEST(YamlRoundTrip, GeneratedDocumentsReadBackTheSame) {
  std::mt19937_64 rng(11);
  for (int n = 0; n < 2000; ++n) {
    // Fixed seed 11, so every run draws the same 2000 values.
    YamlValue v = random_value(rng, 0, true);
    std::string text = format::oracle::write_yaml(v);
    auto back = format::oracle::read_yaml(text);
    ASSERT_TRUE(back) << back.error().text << "\n" << text;
    EXPECT_TRUE(*back == v) << text;
    ASSERT_EQ(text.back(), '\n');
    // The pretty printer writes from the events; it must agree with the value.
    auto doc = format::read_yaml_document(text);
    ASSERT_TRUE(doc) << doc.error().text;
    // The event-based writer and the value-based writer must give identical text for the same
    // document.
    EXPECT_EQ(format::write_yaml(*doc), format::oracle::write_yaml(*back)) << text;
  }
}

TEST(YamlRoundTrip, LayoutMatchesLibyaml) {
  std::mt19937_64 rng(5);
  for (int n = 0; n < 2000; ++n) {
    // No emoji is added here.
    YamlValue v = random_value(rng, 0, false);
    std::string ours = format::oracle::write_yaml(v);
    std::string theirs = LibyamlEmitter().document(v);
    // libyaml marks a document that ends in a kept block scalar with "...".
    if (theirs.ends_with("...\n")) theirs.resize(theirs.size() - 4);
    EXPECT_EQ(ours, theirs);
    // With YAML_PEEK set, the first 40 documents are printed, each followed by "---".
    if (std::getenv("YAML_PEEK") && n < 40) std::printf("%s---\n", ours.c_str());
  }
}

}  // namespace
