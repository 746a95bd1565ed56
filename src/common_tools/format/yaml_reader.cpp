#include "common_tools/format/yaml_reader.hpp"

#include <yaml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/codec/debug_quote.hpp"
#include "common_tools/format/yaml_scalar.hpp"
#include "common_tools/format/yaml_writer.hpp"
#include "json/number_format.hpp"
#include "platform/huge_pages.hpp"

namespace bren_vale::common_tools::format {

namespace {

constexpr std::size_t kDepthLimit = 128;
constexpr std::size_t kRepetitionFactor = 100;
// What the repeated events may write in all: far beyond any real document's
// aliases, and a fraction of the memory that a deep one would take.
constexpr std::size_t kRepeatedBytesLimit = std::size_t{128} << 20;
constexpr std::string_view kCoreTag = "tag:yaml.org,2002:";

struct Mark {
  std::size_t index = 0, line = 0, column = 0;
};

Mark mark_of(const yaml_mark_t& m) { return Mark{m.index, m.line, m.column}; }

// libyaml's problems, this place form and the value errors below ("duplicate entry with key ...") read like
// another YAML library's but are kept on purpose: format_pretty_yaml replies with them and callers compare them.
std::string place(const Mark& m) {
  if (m.line != 0 || m.column != 0)
    return "line " + std::to_string(m.line + 1) + " column " + std::to_string(m.column + 1);
  return "position " + std::to_string(m.index);
}

// " at <place>" for a value error; nothing when the place is the first character.
std::string at_place(const Mark& m) { return (m.line != 0 || m.column != 0) ? " at " + place(m) : std::string(); }

std::string too_deep(const Mark& m) { return "recursion limit exceeded" + at_place(m); }

std::string parser_error(const yaml_parser_t& p) {
  std::string text = p.problem ? p.problem : "out of memory";
  const Mark pm = mark_of(p.problem_mark);
  if (pm.line != 0 || pm.column != 0)
    text += " at " + place(pm);
  else if (p.problem_offset != 0)
    text += " at position " + std::to_string(p.problem_offset);
  if (p.context) {
    text += ", ";
    text += p.context;
    const Mark cm = mark_of(p.context_mark);
    if ((cm.line != 0 || cm.column != 0) && (cm.line != pm.line || cm.column != pm.column)) text += " at " + place(cm);
  }
  return text;
}

using EventType = YamlEventType;
using Event = YamlEvent;

struct Parser {
  yaml_parser_t p;
  explicit Parser(std::string_view text) {
    yaml_parser_initialize(&p);
    yaml_parser_set_input_string(&p, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  ~Parser() { yaml_parser_delete(&p); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // The next event, or the parser's error text.
  base::Result<yaml_event_t> next() {
    yaml_event_t e;
    if (!yaml_parser_parse(&p, &e)) return std::unexpected(parser_error(p));
    return e;
  }
};

struct EventGuard {
  yaml_event_t& e;
  ~EventGuard() { yaml_event_delete(&e); }
};

bool is_kept(yaml_event_type_t t) {
  return t == YAML_ALIAS_EVENT || t == YAML_SCALAR_EVENT || t == YAML_SEQUENCE_START_EVENT ||
         t == YAML_SEQUENCE_END_EVENT || t == YAML_MAPPING_START_EVENT || t == YAML_MAPPING_END_EVENT;
}

// Where the k-th kept event starts, read again from the text: errors are
// rare, and a mark per event would take half of the events' room.
Mark event_mark(std::string_view text, std::size_t k) {
  Parser parser(text);
  for (std::size_t seen = 0;;) {
    auto next = parser.next();
    if (!next) return Mark{};  // not reached: the text was read past this event before
    EventGuard guard{*next};
    if (next->type == YAML_STREAM_END_EVENT) return Mark{};
    if (is_kept(next->type) && seen++ == k) return mark_of(next->start_mark);
  }
}

// The events of the first document; what ends them early is kept in `stop`.
struct Document {
  explicit Document(YamlDocument& d) : held(d) {}
  YamlDocument& held;
  std::vector<Event>& events = held.events;
  std::string& arena = held.arena;
  std::vector<std::string>& tags = held.tags;
  std::optional<std::string> stop;  // a parse error, an unknown anchor or a collection nested too deep
  bool cut_deep = false;            // reading stopped at a collection nested too deep
  bool found = false;               // a document started
  bool stream_ended = false;
};

void load_first(Parser& parser, Document& doc) {
  // Most scalars stand in the source as they read, a little after the one
  // before; the rest go to the arena. Any equal bytes serve as the view.
  constexpr std::size_t kLookAhead = 256;
  std::size_t cursor = 0;
  // A mark's index need not be a byte offset: `shift` is the byte offset minus
  // the index where the last scalar found in place ended, so that the next one
  // is most often found where its mark puts it, without a search.
  std::size_t shift = 0;
  auto keep_value = [&](Event& ev, std::string_view value, const yaml_event_t& e) {
    constexpr std::size_t kReach = UINT32_MAX;
    const std::string_view source = doc.held.source;
    const bool fits = value.size() <= Event::kLengthLimit;
    if (fits) ev.value_len = static_cast<std::uint32_t>(value.size());
    const yaml_scalar_style_t style = e.data.scalar.style;
    const std::size_t quote = style == YAML_SINGLE_QUOTED_SCALAR_STYLE || style == YAML_DOUBLE_QUOTED_SCALAR_STYLE;
    const bool in_place = quote || style == YAML_PLAIN_SCALAR_STYLE;
    const std::size_t guess = e.start_mark.index + shift + quote;
    std::size_t at = std::string_view::npos;
    if (in_place && guess >= cursor && guess <= source.size() && value.size() <= source.size() - guess &&
        source.compare(guess, value.size(), value) == 0) {
      at = guess - cursor;
    } else {
      at = source.substr(std::min(cursor, source.size()), value.size() + kLookAhead).find(value);
    }
    if (at != std::string_view::npos && in_place && cursor + at + value.size() + quote >= e.end_mark.index)
      shift = cursor + at + value.size() + quote - e.end_mark.index;
    if (at != std::string_view::npos && cursor + at + value.size() <= kReach) {
      if (fits) {
        ev.text = YamlText::Source;
        ev.value_off = static_cast<std::uint32_t>(cursor + at);
      } else {
        ev.text = YamlText::Long;
        ev.value_off = static_cast<std::uint32_t>(doc.held.longs.size());
        doc.held.longs.push_back(doc.held.source.substr(cursor + at, value.size()));
      }
      cursor += at + value.size();
    } else if (fits && doc.arena.size() + value.size() <= kReach) {
      ev.text = YamlText::Arena;
      ev.value_off = static_cast<std::uint32_t>(doc.arena.size());
      doc.arena += value;
    } else {
      ev.text = YamlText::Apart;
      ev.value_off = static_cast<std::uint32_t>(doc.held.apart.size());
      doc.held.apart.emplace_back(value);
    }
  };
  std::unordered_map<std::string, std::size_t> anchors;
  std::vector<std::size_t> open;  // collections not yet ended
  auto anchor = [&](const yaml_char_t* name) {
    if (name) anchors[reinterpret_cast<const char*>(name)] = doc.events.size();
  };
  auto tag = [&](Event& ev, const yaml_char_t* t) {
    if (!t) return;
    doc.tags.emplace_back(reinterpret_cast<const char*>(t));
    doc.held.tag_events.push_back(static_cast<std::uint32_t>(doc.events.size()));
    ev.is_tagged = true;
  };
  while (true) {
    auto next = parser.next();
    if (!next) {
      doc.stop = next.error().text;
      return;
    }
    yaml_event_t& e = *next;
    EventGuard guard{e};
    Event ev{};
    switch (e.type) {
      case YAML_STREAM_START_EVENT: continue;
      case YAML_STREAM_END_EVENT: doc.stream_ended = true; return;
      case YAML_DOCUMENT_START_EVENT: doc.found = true; continue;
      case YAML_DOCUMENT_END_EVENT: return;
      case YAML_ALIAS_EVENT: {
        auto it = anchors.find(reinterpret_cast<const char*>(e.data.alias.anchor));
        if (it == anchors.end()) {
          doc.stop = "unknown anchor" + at_place(mark_of(e.start_mark));
          return;
        }
        ev.type = EventType::Alias;
        ev.link = static_cast<std::uint32_t>(it->second);
        break;
      }
      case YAML_SCALAR_EVENT:
        ev.type = EventType::Scalar;
        ev.is_plain = e.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        keep_value(ev, std::string_view(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length), e);
        tag(ev, e.data.scalar.tag);
        anchor(e.data.scalar.anchor);
        break;
      case YAML_SEQUENCE_START_EVENT:
        ev.type = EventType::SeqStart;
        tag(ev, e.data.sequence_start.tag);
        anchor(e.data.sequence_start.anchor);
        break;
      case YAML_SEQUENCE_END_EVENT: ev.type = EventType::SeqEnd; break;
      case YAML_MAPPING_START_EVENT:
        ev.type = EventType::MapStart;
        tag(ev, e.data.mapping_start.tag);
        anchor(e.data.mapping_start.anchor);
        break;
      case YAML_MAPPING_END_EVENT: ev.type = EventType::MapEnd; break;
      default: continue;
    }
    const bool ends = ev.type == EventType::SeqEnd || ev.type == EventType::MapEnd;
    if (ends) {
      if (!open.empty()) {
        doc.events[open.back()].link = static_cast<std::uint32_t>(doc.events.size() + 1);
        open.pop_back();
      }
    }
    if (ev.type == EventType::SeqStart || ev.type == EventType::MapStart) {
      if (open.size() == kDepthLimit) {
        // Nothing past it is read, so any depth costs only the text before it.
        // The event is kept so that errors standing before it still come first.
        doc.events.push_back(ev);
        doc.stop = too_deep(mark_of(e.start_mark));
        doc.cut_deep = true;
        return;
      }
      open.push_back(doc.events.size());
    }
    doc.events.push_back(ev);
  }
}

// Where a node sits, for error texts: "a.b", "list[0]", "[0].x".
struct Path {
  enum class Kind { Root, Seq, Map, Unknown } kind;
  const Path* parent = nullptr;
  std::size_t index = 0;
  std::string_view key;
};

std::string render(const Path& p);

std::string parent_prefix(const Path& p) { return p.kind == Path::Kind::Root ? "" : render(p) + "."; }

std::string render(const Path& p) {
  switch (p.kind) {
    case Path::Kind::Root: return ".";
    case Path::Kind::Seq: return render(*p.parent) + "[" + std::to_string(p.index) + "]";
    case Path::Kind::Map: return parent_prefix(*p.parent) + std::string(p.key);
    case Path::Kind::Unknown: return parent_prefix(*p.parent) + "?";
  }
  return ".";
}

std::string at_path(const Path& p, std::string message) {
  return p.kind == Path::Kind::Root ? message : render(p) + ": " + message;
}

std::string describe_key(const YamlScalar& key) {
  using K = YamlScalar::Kind;
  switch (key.kind) {
    case K::Null: return "with null key";
    case K::Bool: return key.b ? "with key `true`" : "with key `false`";
    case K::U64: return "with key " + std::to_string(key.u);
    case K::I64: return "with key " + std::to_string(key.i);
    case K::F64:
      if (std::isnan(key.f)) return "with key .nan";
      if (std::isinf(key.f)) return key.f < 0 ? "with key -.inf" : "with key .inf";
      return "with key " + json::format_float(key.f);
    case K::Str: return "with key " + base::codec::debug_quote(key.text);
  }
  return "in YAML map";
}

// A key other than a bare string, as bytes that two keys share exactly when
// they are the same value: floats by value (any NaN is every NaN), a
// collection by its items, a mapping whatever the order of its entries. Each
// value's bytes show where they end, so that items can stand in a row.
namespace key_bytes {

template <class T>
void put_raw(std::string& out, T v) {
  char raw[sizeof v];
  std::memcpy(raw, &v, sizeof v);
  out.append(raw, sizeof v);
}

void put_text(std::string& out, char kind, std::string_view s) {
  out += kind;
  put_raw(out, static_cast<std::uint64_t>(s.size()));
  out += s;
}

void put_tag(std::string& out, std::string_view name) { put_text(out, 't', name); }

void put_scalar(std::string& out, const YamlScalar& s) {
  using K = YamlScalar::Kind;
  switch (s.kind) {
    case K::Null: out += 'n'; break;
    case K::Bool: out += s.b ? "b1" : "b0"; break;
    case K::U64: out += 'u'; put_raw(out, s.u); break;
    case K::I64: out += 'i'; put_raw(out, s.i); break;
    case K::F64:
      out += 'f';
      put_raw(out, std::isnan(s.f) ? std::numeric_limits<double>::quiet_NaN() : s.f == 0 ? 0.0 : s.f);
      break;
    case K::Str: put_text(out, 's', s.text); break;
  }
}

// A mapping's entries, each its key's bytes then its value's, in one order.
void put_mapping(std::string& out, std::vector<std::string>& entries) {
  std::sort(entries.begin(), entries.end());
  out += '{';
  for (const std::string& entry : entries) out += entry;
  out += '}';
}

}  // namespace key_bytes

using Status = base::Result<void>;

// The keys of one mapping so far, for the duplicate check: string keys as
// their texts, any other as its bytes (the two kinds never equal each other).
// Texts are looked up one by one while few, then by hash.
class KeySet {
 public:
  // False when the key is there already.
  bool add_text(std::string_view text) {
    if (few_ < kLinear) {
      for (std::size_t k = 0; k < few_; ++k)
        if (texts_[k] == text) return false;
      texts_[few_++] = text;
      if (few_ == kLinear) text_set_.insert(texts_.begin(), texts_.end());
      return true;
    }
    return text_set_.insert(text).second;
  }

  bool add_bytes(const std::string& bytes) { return byte_set_.insert(bytes).second; }

 private:
  static constexpr std::size_t kLinear = 16;
  // The first keys in place: most mappings have only a few.
  std::array<std::string_view, kLinear> texts_;
  std::size_t few_ = 0;
  std::unordered_set<std::string_view> text_set_;
  std::unordered_set<std::string> byte_set_;
};

// Checks the document in reading order. Where `out` is given, the node's
// key bytes are appended to it: only mapping keys need them, and the checks,
// and which error comes first, are the same either way.
class Checker {
 public:
  explicit Checker(Document& doc)
      : doc_(doc), limit_(doc.events.size() * kRepetitionFactor) {}

  Status node(std::size_t& pos, const Path& path, std::size_t depth_left, std::string* out) {
    if (pos >= doc_.events.size()) return std::unexpected(end_error());
    Event& e = doc_.events[pos++];
    if (replaying_ > 0) {
      if (++replayed_ > limit_) return std::unexpected(repetition_error());
      // What is written again, as the writer will write it: lines indented
      // by their depth, escapes at their length.
      replayed_bytes_ += written_size(e).at(kDepthLimit - depth_left);
      if (replayed_bytes_ > kRepeatedBytesLimit) return std::unexpected(repetition_error());
    }
    switch (e.type) {
      case EventType::Alias: {
        if (++jumps_ > limit_) return std::unexpected(repetition_error());
        std::size_t at = e.link;
        ++replaying_;
        Status r = node(at, path, depth_left, out);
        --replaying_;
        return r;
      }
      case EventType::Scalar: return scalar(e, path, out);
      case EventType::SeqStart:
      case EventType::MapStart: {
        auto local = local_tag(e);
        if (!local) return std::unexpected(local.error());
        if (depth_left == 0) return std::unexpected(too_deep(mark_of(e)));
        if (out && *local) key_bytes::put_tag(*out, **local);
        return e.type == EventType::SeqStart ? sequence(pos, path, depth_left - 1, out)
                                             : mapping(pos, e, path, depth_left - 1, out);
      }
      default: return std::unexpected(std::string("unexpected end of a collection"));
    }
  }

  std::string end_error() const { return doc_.stop ? *doc_.stop : "EOF while parsing a value"; }

  // A document cut off at its depth has more events than were read, so the
  // expansions cannot be judged against them; its depth is refused for certain.
  std::string repetition_error() const { return doc_.cut_deep ? *doc_.stop : "repetition limit exceeded"; }

 private:
  Document& doc_;
  std::size_t limit_;
  std::size_t jumps_ = 0;
  std::size_t replayed_ = 0;
  std::size_t replayed_bytes_ = 0;
  int replaying_ = 0;
  // What repeated scalars and tagged events write, kept by index in a few
  // slots: the same few are most often repeated many times.
  struct Written {
    std::uint32_t index = UINT32_MAX;
    YamlWrittenSize size;
  };
  static constexpr std::size_t kWrittenSlots = 4096;
  std::vector<Written> written_;
  YamlScalar::Kind scalar_kind_ = YamlScalar::Kind::Null;  // how the last scalar checked reads

  std::string_view value(const Event& e) const { return doc_.held.value(e); }
  YamlWrittenSize written_size(const Event& e) {
    if (e.type != EventType::Scalar && !e.tagged()) return {};
    if (written_.empty()) written_.resize(kWrittenSlots);
    const auto index = static_cast<std::uint32_t>(&e - doc_.events.data());
    Written& slot = written_[index % kWrittenSlots];
    if (slot.index != index) slot = {index, yaml_written_size(doc_.held, e)};
    return slot.size;
  }
  Mark mark_of(const Event& e) const { return event_mark(doc_.held.source, static_cast<std::size_t>(&e - doc_.events.data())); }

  // A tag "!name" gives a tagged value; "!" alone is refused.
  base::Result<std::optional<std::string_view>> local_tag(const Event& e) const {
    if (e.tagged() && *doc_.held.tag(e) == "!")
      return std::unexpected("empty YAML tag is not allowed" + at_place(mark_of(e)));
    return doc_.held.local_tag(e);
  }

  Status scalar(Event& e, const Path& path, std::string* out) {
    if (!out && e.plain() && !e.tagged())
      if (auto k = yaml_canonical_number(value(e))) {
        scalar_kind_ = *k == PlainKind::Int ? YamlScalar::Kind::U64 : YamlScalar::Kind::F64;
        return {};
      }
    auto local = local_tag(e);
    if (!local) return std::unexpected(local.error());
    auto s = read_scalar(doc_.held, e);
    if (!s) return std::unexpected(at_path(path, std::move(s.error().text)) + at_place(mark_of(e)));
    scalar_kind_ = s->kind;
    if (out) {
      if (*local) key_bytes::put_tag(*out, **local);
      key_bytes::put_scalar(*out, *s);
    }
    return {};
  }

  Status sequence(std::size_t& pos, const Path& path, std::size_t depth_left, std::string* out) {
    if (out) *out += '[';
    for (std::size_t index = 0;; ++index) {
      if (pos >= doc_.events.size()) return std::unexpected(end_error());
      if (doc_.events[pos].type == EventType::SeqEnd) break;
      Path item_path{Path::Kind::Seq, &path, index, {}};
      Status item = node(pos, item_path, depth_left, out);
      if (!item) return item;
    }
    ++pos;
    if (out) *out += ']';
    return {};
  }

  // A bare scalar key (the common one: a plain or quoted string) is checked
  // for repeats as its text, or as the bytes of the number, boolean or null
  // it reads as; any other key as its bytes.
  Status mapping(std::size_t& pos, const Event& start, const Path& path, std::size_t depth_left, std::string* out) {
    KeySet keys;
    std::vector<std::string> entries;  // only with out
    while (true) {
      if (pos >= doc_.events.size()) return std::unexpected(end_error());
      const Event& key_event = doc_.events[pos];
      if (key_event.type == EventType::MapEnd) break;
      // An alias of a bare scalar is a bare scalar key.
      const Event& key_node = key_event.type == EventType::Alias ? doc_.events[key_event.link] : key_event;
      std::optional<std::string_view> text_key;
      std::optional<YamlScalar> scalar_key;
      std::string key;
      if (key_node.type == EventType::Scalar && !doc_.held.local_tag(key_node)) {
        Status checked = node(pos, path, depth_left, nullptr);
        if (!checked) return checked;
        if (scalar_kind_ == YamlScalar::Kind::Str) {
          text_key = value(key_node);
        } else {
          scalar_key = *read_scalar(doc_.held, key_node);
          key_bytes::put_scalar(key, *scalar_key);
        }
      } else {
        Status built = node(pos, path, depth_left, &key);
        if (!built) return built;
      }
      if (text_key ? !keys.add_text(*text_key) : !keys.add_bytes(key)) {
        const std::string shown = text_key     ? "with key " + base::codec::debug_quote(*text_key)
                                  : scalar_key ? describe_key(*scalar_key)
                                               : "in YAML map";
        return std::unexpected(at_path(path, "duplicate entry " + shown) + at_place(mark_of(start)));
      }
      Path value_path = key_event.type == EventType::Scalar ? Path{Path::Kind::Map, &path, 0, value(key_event)}
                                                            : Path{Path::Kind::Unknown, &path, 0, {}};
      std::string* entry = nullptr;
      if (out) {
        entry = &entries.emplace_back();
        if (text_key)
          key_bytes::put_text(*entry, 's', *text_key);
        else
          *entry = std::move(key);
      }
      Status val = node(pos, value_path, depth_left, entry);
      if (!val) return val;
    }
    ++pos;
    if (out) key_bytes::put_mapping(*out, entries);
    return {};
  }
};

// The integer reading of s, or the error of one too big for 64 bits; nullopt when it is no integer.
std::optional<base::Result<YamlScalar>> integer(std::string_view s) {
  auto n = yaml_int(s);
  if (!n) return std::nullopt;
  YamlScalar v;
  switch (n->kind) {
    case YamlInt::Kind::U64: v.kind = YamlScalar::Kind::U64; v.u = n->u; return v;
    case YamlInt::Kind::I64: v.kind = YamlScalar::Kind::I64; v.i = n->i; return v;
    case YamlInt::Kind::TooBigPositive:
    case YamlInt::Kind::TooBigNegative: {
      const bool neg = n->kind == YamlInt::Kind::TooBigNegative;
      return std::unexpected("invalid type: integer `" + std::string(neg ? "-" : "") + u128_decimal(n->magnitude) +
                             (neg ? "` as i128" : "` as u128") + ", expected any YAML value");
    }
  }
  return std::nullopt;
}

base::Result<YamlScalar> string_scalar(std::string_view s) {
  YamlScalar v;
  v.kind = YamlScalar::Kind::Str;
  v.text = s;
  return v;
}

base::Result<YamlScalar> plain(std::string_view s) {
  if (yaml_plain_is_text(s)) return string_scalar(s);
  YamlScalar v;
  if (s.empty() || yaml_is_null(s)) return v;
  if (auto b = yaml_bool(s)) {
    v.kind = YamlScalar::Kind::Bool;
    v.b = *b;
    return v;
  }
  if (auto n = integer(s)) return std::move(*n);
  if (!yaml_leading_zero_digits(s)) {
    if (auto f = yaml_float(s)) {
      v.kind = YamlScalar::Kind::F64;
      v.f = *f;
      return v;
    }
  }
  return string_scalar(s);
}

std::unexpected<base::Error> invalid_value(std::string_view s, std::string_view expected) {
  return base::fail("invalid value: string " + base::codec::debug_quote(s) + ", expected " + std::string(expected));
}

}  // namespace

std::optional<std::string_view> YamlDocument::local_tag(const YamlEvent& e) const {
  const std::string* tagged = tag(e);
  if (!tagged) return std::nullopt;
  std::string_view t = *tagged;
  if (!t.starts_with('!')) return std::nullopt;
  return t.substr(1);
}

base::Result<YamlScalar> read_scalar(const YamlDocument& doc, const YamlEvent& e) {
  const std::string_view s = doc.value(e);
  const std::string* tag = doc.tag(e);
  if (!tag || doc.local_tag(e)) return e.plain() ? plain(s) : string_scalar(s);
  std::string_view t = *tag;
  if (!t.starts_with(kCoreTag)) return string_scalar(s);
  t.remove_prefix(kCoreTag.size());
  YamlScalar v;
  if (t == "bool") {
    auto b = yaml_bool(s);
    if (!b) return invalid_value(s, "a boolean");
    v.kind = YamlScalar::Kind::Bool;
    v.b = *b;
    return v;
  }
  if (t == "int") {
    if (auto n = integer(s)) return std::move(*n);
    return invalid_value(s, "an integer");
  }
  if (t == "float") {
    auto f = yaml_float(s);
    if (!f) return invalid_value(s, "a float");
    v.kind = YamlScalar::Kind::F64;
    v.f = *f;
    return v;
  }
  if (t == "null") {
    if (!s.empty() && !yaml_is_null(s)) return invalid_value(s, "null");
    return v;
  }
  return string_scalar(s);
}

namespace {

// Reads the first document into `held` and checks it.
Status read_checked(std::string_view text, YamlDocument& held) {
  Parser parser(text);
  held.source = text;
  Document doc(held);
  // Room for more events than most texts give: what is never touched costs nothing.
  doc.events.reserve(text.size() / 4 + 16);
  platform::advise_huge_pages(doc.events.data(), doc.events.capacity() * sizeof(Event));
  load_first(parser, doc);
  if (!doc.found && !doc.stop) return std::unexpected(std::string("EOF while parsing a value"));
  Checker checker(doc);
  std::size_t pos = 0;
  Path root{Path::Kind::Root, nullptr, 0, {}};
  Status checked = checker.node(pos, root, kDepthLimit, nullptr);
  if (!checked) return checked;
  if (doc.stop) return std::unexpected(*doc.stop);
  if (!doc.stream_ended) {
    // Anything after the first document but the end of the stream is a second one.
    auto next = parser.next();
    if (next) {
      EventGuard guard{*next};
      if (next->type != YAML_STREAM_END_EVENT)
        return std::unexpected(std::string("deserializing from YAML containing more than one document is not supported"));
    } else {
      return std::unexpected(std::string("deserializing from YAML containing more than one document is not supported"));
    }
  }
  return {};
}

}  // namespace

base::Result<YamlDocument> read_yaml_document(std::string_view text) {
  YamlDocument doc;
  auto checked = read_checked(text, doc);
  if (!checked) return std::unexpected(std::move(checked.error()));
  return doc;
}

}  // namespace bren_vale::common_tools::format
