#include "common_tools/format/yaml_reader.hpp"

#include <yaml.h>

#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common_tools/codec/debug_quote.hpp"
#include "common_tools/format/yaml_scalar.hpp"
#include "common_tools/json/number_format.hpp"

namespace bren_vale::format {

namespace {

constexpr std::size_t kDepthLimit = 128;
constexpr std::size_t kRepetitionFactor = 100;
constexpr std::string_view kCoreTag = "tag:yaml.org,2002:";

struct Mark {
  std::size_t index = 0, line = 0, column = 0;
};

Mark mark_of(const yaml_mark_t& m) { return Mark{m.index, m.line, m.column}; }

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

enum class EventType : std::uint8_t { Scalar, SeqStart, SeqEnd, MapStart, MapEnd, Alias };

// One event, compact: a document holds about one per 6 bytes of its text.
// Offsets and marks fit 32 bits, a call's text being under 4 GiB; the value
// arena can outgrow the text (escapes such as \L), so its offset does not.
struct Event {
  std::uint64_t value_off = 0;  // scalar text in the arena
  std::uint32_t value_len = 0;
  std::uint32_t tag = 0;     // 1 + index into the tags; 0 for none
  std::uint32_t target = 0;  // alias: index of the anchored event; collection start: number of child nodes
  std::uint32_t index = 0, line = 0, column = 0;
  EventType type{};
  bool plain = false;

  bool has_tag() const { return tag != 0; }
  Mark mark() const { return Mark{index, line, column}; }
};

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
  std::expected<yaml_event_t, std::string> next() {
    yaml_event_t e;
    if (!yaml_parser_parse(&p, &e)) return std::unexpected(parser_error(p));
    return e;
  }
};

struct EventGuard {
  yaml_event_t& e;
  ~EventGuard() { yaml_event_delete(&e); }
};

// The events of the first document; what ends them early is kept in `stop`.
struct Document {
  std::vector<Event> events;
  std::string arena;
  std::vector<std::string> tags;
  std::optional<std::string> stop;  // a parse error, an unknown anchor or a collection nested too deep
  bool cut_deep = false;            // reading stopped at a collection nested too deep
  bool found = false;               // a document started
  bool stream_ended = false;
};

std::size_t store(std::string& arena, const unsigned char* s, std::size_t n) {
  std::size_t off = arena.size();
  arena.append(reinterpret_cast<const char*>(s), n);
  return off;
}

void load_first(Parser& parser, Document& doc) {
  std::unordered_map<std::string, std::size_t> anchors;
  std::vector<std::size_t> open;  // collections not yet ended, counting their children
  auto anchor = [&](const yaml_char_t* name) {
    if (name) anchors[reinterpret_cast<const char*>(name)] = doc.events.size();
  };
  auto tag = [&](Event& ev, const yaml_char_t* t) {
    if (!t) return;
    doc.tags.emplace_back(reinterpret_cast<const char*>(t));
    ev.tag = static_cast<std::uint32_t>(doc.tags.size());
  };
  while (true) {
    auto next = parser.next();
    if (!next) {
      doc.stop = next.error();
      return;
    }
    yaml_event_t& e = *next;
    EventGuard guard{e};
    Event ev{};
    ev.index = static_cast<std::uint32_t>(e.start_mark.index);
    ev.line = static_cast<std::uint32_t>(e.start_mark.line);
    ev.column = static_cast<std::uint32_t>(e.start_mark.column);
    switch (e.type) {
      case YAML_STREAM_START_EVENT: continue;
      case YAML_STREAM_END_EVENT: doc.stream_ended = true; return;
      case YAML_DOCUMENT_START_EVENT: doc.found = true; continue;
      case YAML_DOCUMENT_END_EVENT: return;
      case YAML_ALIAS_EVENT: {
        auto it = anchors.find(reinterpret_cast<const char*>(e.data.alias.anchor));
        if (it == anchors.end()) {
          doc.stop = "unknown anchor" + at_place(ev.mark());
          return;
        }
        ev.type = EventType::Alias;
        ev.target = static_cast<std::uint32_t>(it->second);
        break;
      }
      case YAML_SCALAR_EVENT:
        ev.type = EventType::Scalar;
        ev.plain = e.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        ev.value_off = store(doc.arena, e.data.scalar.value, e.data.scalar.length);
        ev.value_len = static_cast<std::uint32_t>(e.data.scalar.length);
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
      if (!open.empty()) open.pop_back();
    } else if (!open.empty()) {
      ++doc.events[open.back()].target;
    }
    if (ev.type == EventType::SeqStart || ev.type == EventType::MapStart) {
      if (open.size() == kDepthLimit) {
        // Nothing past it is read, so any depth costs only the text before it.
        // The event is kept so that errors standing before it still come first.
        doc.events.push_back(ev);
        doc.stop = too_deep(ev.mark());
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

std::string describe_key(const YamlValue& key) {
  using K = YamlValue::Kind;
  switch (key.kind) {
    case K::Null: return "with null key";
    case K::Bool: return key.b ? "with key `true`" : "with key `false`";
    case K::U64: return "with key " + std::to_string(key.u);
    case K::I64: return "with key " + std::to_string(key.i);
    case K::F64:
      if (std::isnan(key.f)) return "with key .nan";
      if (std::isinf(key.f)) return key.f < 0 ? "with key -.inf" : "with key .inf";
      return "with key " + json::format_float(key.f);
    case K::Str: return "with key " + codec::debug_quote(key.text);
    default: return "in YAML map";
  }
}

using Result = std::expected<YamlValue, std::string>;

class Builder {
 public:
  explicit Builder(const Document& doc)
      : doc_(doc), limit_(doc.events.size() * kRepetitionFactor) {}

  Result node(std::size_t& pos, const Path& path, std::size_t depth_left) {
    if (pos >= doc_.events.size()) return std::unexpected(end_error());
    if (replaying_ > 0 && ++replayed_ > limit_) return std::unexpected(repetition_error());
    const Event& e = doc_.events[pos++];
    switch (e.type) {
      case EventType::Alias: {
        if (++jumps_ > limit_) return std::unexpected(repetition_error());
        std::size_t at = e.target;
        ++replaying_;
        Result r = node(at, path, depth_left);
        --replaying_;
        return r;
      }
      case EventType::Scalar: return scalar(e, path);
      case EventType::SeqStart:
      case EventType::MapStart: {
        auto local = local_tag(e);
        if (!local) return std::unexpected(local.error());
        if (depth_left == 0) return std::unexpected(too_deep(e.mark()));
        Result inner = e.type == EventType::SeqStart ? sequence(pos, path, depth_left - 1)
                                                     : mapping(pos, e.mark(), path, depth_left - 1);
        if (!inner || !*local) return inner;
        return tagged(**local, std::move(*inner));
      }
      default: return std::unexpected(std::string("unexpected end of a collection"));
    }
  }

  std::string end_error() const { return doc_.stop ? *doc_.stop : "EOF while parsing a value"; }

  // A document cut off at its depth has more events than were read, so the
  // expansions cannot be judged against them; its depth is refused for certain.
  std::string repetition_error() const { return doc_.cut_deep ? *doc_.stop : "repetition limit exceeded"; }

 private:
  const Document& doc_;
  std::size_t limit_;
  std::size_t jumps_ = 0;
  std::size_t replayed_ = 0;
  int replaying_ = 0;

  std::string_view value(const Event& e) const { return std::string_view(doc_.arena).substr(e.value_off, e.value_len); }
  std::string_view tag(const Event& e) const { return doc_.tags[e.tag - 1]; }

  // A tag "!name" gives a tagged value; other tags give none.
  std::expected<std::optional<std::string_view>, std::string> local_tag(const Event& e) const {
    if (!e.has_tag()) return std::nullopt;
    std::string_view t = tag(e);
    if (!t.starts_with('!')) return std::nullopt;
    if (t.size() == 1) return std::unexpected("empty YAML tag is not allowed" + at_place(e.mark()));
    return t.substr(1);
  }

  static YamlValue tagged(std::string_view name, YamlValue inner) {
    YamlValue v;
    v.kind = YamlValue::Kind::Tagged;
    v.text = name;
    v.items.push_back(std::move(inner));
    return v;
  }

  static YamlValue string_value(std::string_view s) {
    YamlValue v;
    v.kind = YamlValue::Kind::Str;
    v.text = s;
    return v;
  }

  Result invalid_value(const Event& e, const Path& path, std::string_view expected) const {
    return std::unexpected(at_path(path, "invalid value: string " + codec::debug_quote(value(e)) + ", expected " +
                                             std::string(expected)) + at_place(e.mark()));
  }

  // The integer reading of s, or the error of one too big for 64 bits; nullopt when it is no integer.
  std::optional<Result> integer(std::string_view s, const Event& e, const Path& path) const {
    auto n = yaml_int(s);
    if (!n) return std::nullopt;
    YamlValue v;
    switch (n->kind) {
      case YamlInt::Kind::U64: v.kind = YamlValue::Kind::U64; v.u = n->u; return v;
      case YamlInt::Kind::I64: v.kind = YamlValue::Kind::I64; v.i = n->i; return v;
      case YamlInt::Kind::TooBigPositive:
      case YamlInt::Kind::TooBigNegative: {
        const bool neg = n->kind == YamlInt::Kind::TooBigNegative;
        std::string msg = "invalid type: integer `" + std::string(neg ? "-" : "") + u128_decimal(n->magnitude) +
                          (neg ? "` as i128" : "` as u128") + ", expected any YAML value";
        return std::unexpected(at_path(path, std::move(msg)) + at_place(e.mark()));
      }
    }
    return std::nullopt;
  }

  Result plain(std::string_view s, const Event& e, const Path& path) const {
    YamlValue v;
    if (s.empty() || yaml_is_null(s)) return v;
    if (auto b = yaml_bool(s)) {
      v.kind = YamlValue::Kind::Bool;
      v.b = *b;
      return v;
    }
    if (auto n = integer(s, e, path)) return std::move(*n);
    if (!yaml_leading_zero_digits(s)) {
      if (auto f = yaml_float(s)) {
        v.kind = YamlValue::Kind::F64;
        v.f = *f;
        return v;
      }
    }
    return string_value(s);
  }

  Result scalar(const Event& e, const Path& path) const {
    const std::string_view s = value(e);
    if (!e.has_tag()) return e.plain ? plain(s, e, path) : Result(string_value(s));
    auto local = local_tag(e);
    if (!local) return std::unexpected(local.error());
    if (*local) {
      Result inner = e.plain ? plain(s, e, path) : Result(string_value(s));
      if (!inner) return inner;
      return tagged(**local, std::move(*inner));
    }
    std::string_view t = tag(e);
    if (!t.starts_with(kCoreTag)) return string_value(s);
    t.remove_prefix(kCoreTag.size());
    YamlValue v;
    if (t == "bool") {
      auto b = yaml_bool(s);
      if (!b) return invalid_value(e, path, "a boolean");
      v.kind = YamlValue::Kind::Bool;
      v.b = *b;
      return v;
    }
    if (t == "int") {
      if (auto n = integer(s, e, path)) return std::move(*n);
      return invalid_value(e, path, "an integer");
    }
    if (t == "float") {
      auto f = yaml_float(s);
      if (!f) return invalid_value(e, path, "a float");
      v.kind = YamlValue::Kind::F64;
      v.f = *f;
      return v;
    }
    if (t == "null") {
      if (!s.empty() && !yaml_is_null(s)) return invalid_value(e, path, "null");
      return v;
    }
    return string_value(s);
  }

  Result sequence(std::size_t& pos, const Path& path, std::size_t depth_left) {
    YamlValue v;
    v.kind = YamlValue::Kind::Seq;
    v.items.reserve(doc_.events[pos - 1].target);
    while (true) {
      if (pos >= doc_.events.size()) return std::unexpected(end_error());
      if (doc_.events[pos].type == EventType::SeqEnd) break;
      Path item_path{Path::Kind::Seq, &path, v.items.size(), {}};
      Result item = node(pos, item_path, depth_left);
      if (!item) return item;
      v.items.push_back(std::move(*item));
    }
    ++pos;
    return v;
  }

  Result mapping(std::size_t& pos, const Mark& start, const Path& path, std::size_t depth_left) {
    YamlValue v;
    v.kind = YamlValue::Kind::Map;
    v.items.reserve(doc_.events[pos - 1].target);
    std::unordered_multimap<std::size_t, std::size_t> by_hash;  // key hash -> key index in items
    constexpr std::size_t kLinear = 16;  // entries looked up one by one below this
    while (true) {
      if (pos >= doc_.events.size()) return std::unexpected(end_error());
      const Event& key_event = doc_.events[pos];
      if (key_event.type == EventType::MapEnd) break;
      Result key = node(pos, path, depth_left);
      if (!key) return key;
      bool duplicate = false;
      const std::size_t entries = v.items.size() / 2;
      const std::size_t h = hash_value(*key);
      if (entries < kLinear) {
        for (std::size_t k = 0; k < v.items.size() && !duplicate; k += 2) duplicate = v.items[k] == *key;
      } else {
        if (by_hash.empty())
          for (std::size_t k = 0; k < v.items.size(); k += 2) by_hash.emplace(hash_value(v.items[k]), k);
        auto [lo, hi] = by_hash.equal_range(h);
        for (auto it = lo; it != hi && !duplicate; ++it) duplicate = v.items[it->second] == *key;
      }
      if (duplicate)
        return std::unexpected(at_path(path, "duplicate entry " + describe_key(*key)) + at_place(start));
      if (!by_hash.empty() || entries + 1 == kLinear) by_hash.emplace(h, v.items.size());
      Path value_path = key_event.type == EventType::Scalar ? Path{Path::Kind::Map, &path, 0, value(key_event)}
                                                            : Path{Path::Kind::Unknown, &path, 0, {}};
      Result val = node(pos, value_path, depth_left);
      if (!val) return val;
      v.items.push_back(std::move(*key));
      v.items.push_back(std::move(*val));
    }
    ++pos;
    return v;
  }
};

}  // namespace

std::expected<YamlValue, std::string> read_yaml(std::string_view text) {
  Parser parser(text);
  Document doc;
  doc.arena.reserve(text.size());  // scalars take about the text's bytes
  // Room for more events than most texts give: what is never touched costs nothing.
  doc.events.reserve(text.size() / 4 + 16);
  load_first(parser, doc);
  if (!doc.found && !doc.stop) return std::unexpected(std::string("EOF while parsing a value"));
  Builder builder(doc);
  std::size_t pos = 0;
  Path root{Path::Kind::Root, nullptr, 0, {}};
  Result value = builder.node(pos, root, kDepthLimit);
  if (!value) return value;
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
  return value;
}

}  // namespace bren_vale::format
