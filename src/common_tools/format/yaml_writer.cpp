#include "common_tools/format/yaml_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "base/codec/utf8.hpp"
#include "common_tools/format/yaml_scalar.hpp"
#include "json/number_format.hpp"
#include "platform/huge_pages.hpp"

namespace bren_vale::common_tools::format {

namespace {

constexpr int kIndent = 2;
constexpr std::size_t kSimpleKeyLimit = 128;

enum class Style { Plain, Single, Double, Literal };

bool is_break(char32_t c) { return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }
bool is_printable(char32_t c) {
  return c == '\n' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD && c != 0xFEFF) || c >= 0x10000;
}
// Chars: the characters of a text, or the bytes of an ASCII text, which are the same.
char32_t code(char32_t c) { return c; }
char32_t code(char c) { return static_cast<unsigned char>(c); }

template <class Chars>
bool is_blank_or_end(const Chars& cs, std::size_t k) {
  return k >= cs.size() || code(cs[k]) == ' ' || code(cs[k]) == '\t' || is_break(code(cs[k]));
}

// Into a buffer that serves every scalar of a document.
const std::vector<char32_t>& scalars_of(std::string_view s, std::vector<char32_t>& cs) {
  cs.clear();
  for (std::size_t i = 0; i < s.size();) cs.push_back(base::codec::next_scalar(s, i));
  return cs;
}

// Whether the UTF-8 text holds a line feed, carriage return, U+0085, U+2028 or U+2029.
bool has_line_break(std::string_view s) {
  for (std::size_t k = 0; k < s.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(s[k]);
    if (c == '\n' || c == '\r') return true;
    if (c == 0xC2 && k + 1 < s.size() && static_cast<unsigned char>(s[k + 1]) == 0x85) return true;
    if (c == 0xE2 && k + 2 < s.size() && static_cast<unsigned char>(s[k + 1]) == 0x80 &&
        (static_cast<unsigned char>(s[k + 2]) == 0xA8 || static_cast<unsigned char>(s[k + 2]) == 0xA9))
      return true;
  }
  return false;
}

bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// What the text allows, in block context.
struct Analysis {
  bool multiline = false;
  bool plain_allowed = true;
  bool single_allowed = true;
  bool block_allowed = true;
};

template <class Chars>
Analysis analyze(const Chars& cs) {
  Analysis a;
  if (cs.empty()) {
    a.block_allowed = false;
    return a;
  }
  bool indicators = false, special = false, line_breaks = false;
  bool leading_space = false, leading_break = false, trailing_space = false, trailing_break = false;
  bool break_space = false, space_break = false, previous_space = false, previous_break = false;
  auto starts = [&](char32_t a0, char32_t a1, char32_t a2) {
    return cs.size() >= 3 && code(cs[0]) == a0 && code(cs[1]) == a1 && code(cs[2]) == a2;
  };
  if (starts('-', '-', '-') || starts('.', '.', '.')) indicators = true;
  bool preceded_by_ws = true;
  for (std::size_t k = 0; k < cs.size(); ++k) {
    const char32_t c = code(cs[k]);
    const bool followed_by_ws = is_blank_or_end(cs, k + 1);
    const bool first = k == 0, last = k + 1 == cs.size();
    if (first) {
      switch (c) {
        case '#': case ',': case '[': case ']': case '{': case '}': case '&': case '*': case '!':
        case '|': case '>': case '\'': case '"': case '%': case '@': case '`':
          indicators = true;
          break;
        case '?': case ':': case '-':
          if (followed_by_ws) indicators = true;
          break;
        default: break;
      }
    } else {
      if (c == ':' && followed_by_ws) indicators = true;
      if (c == '#' && preceded_by_ws) indicators = true;
    }
    if (!is_printable(c)) special = true;
    if (is_break(c)) line_breaks = true;
    if (c == ' ') {
      if (first) leading_space = true;
      if (last) trailing_space = true;
      if (previous_break) break_space = true;
      previous_space = true;
      previous_break = false;
    } else if (is_break(c)) {
      if (first) leading_break = true;
      if (last) trailing_break = true;
      if (previous_space) space_break = true;
      previous_break = true;
      previous_space = false;
    } else {
      previous_space = previous_break = false;
    }
    preceded_by_ws = c == ' ' || c == '\t' || is_break(c);
  }
  a.multiline = line_breaks;
  if (leading_space || leading_break || trailing_space || trailing_break) a.plain_allowed = false;
  if (trailing_space) a.block_allowed = false;
  if (break_space) a.plain_allowed = a.single_allowed = false;
  if (space_break || special) a.plain_allowed = a.single_allowed = a.block_allowed = false;
  if (line_breaks || indicators) a.plain_allowed = false;
  return a;
}

// The style wanted for a string before what the text allows is considered.
// reads_plain: the text is known to read as a string when plain.
Style wanted_style(std::string_view s, bool reads_plain) {
  if (s.find('\n') != std::string_view::npos) return Style::Literal;
  if (s.empty() || (!reads_plain && yaml_plain_kind(s) != PlainKind::Str) || yaml_leading_zero_digits(s))
    return Style::Single;
  return Style::Plain;
}

// The style a string is written in, by what its text allows.
Style string_style(std::string_view s, bool reads_plain, bool simple_key_ctx, const Analysis& a) {
  Style style = wanted_style(s, reads_plain);
  if (style == Style::Plain && (!a.plain_allowed || (s.empty() && simple_key_ctx))) style = Style::Single;
  if (style == Style::Single && !a.single_allowed) style = Style::Double;
  if (style == Style::Literal && (!a.block_allowed || simple_key_ctx)) style = Style::Double;
  return style;
}

// Whether a double-quoted scalar writes the character as an escape.
bool double_escaped(char32_t c) { return !is_printable(c) || c == 0xFEFF || is_break(c) || c == '"' || c == '\\'; }

// The letter of the character's two-character escape, or 0 for a longer one.
char short_escape(char32_t c) {
  switch (c) {
    case 0x00: return '0';
    case 0x07: return 'a';
    case 0x08: return 'b';
    case 0x09: return 't';
    case 0x0A: return 'n';
    case 0x0B: return 'v';
    case 0x0C: return 'f';
    case 0x0D: return 'r';
    case 0x1B: return 'e';
    case '"': return '"';
    case '\\': return '\\';
    case 0x85: return 'N';
    case 0xA0: return '_';
    case 0x2028: return 'L';
    case 0x2029: return 'P';
    default: return 0;
  }
}

std::string float_text(double f) {
  if (std::isnan(f)) return ".nan";
  if (std::isinf(f)) return f < 0 ? "-.inf" : ".inf";
  return json::format_float(f);
}

// A scalar as the emitter sees it: a string, or the text of any other kind.
struct ScalarText {
  bool is_string;
  std::string_view text;
  bool reads_plain = false;  // a string that was read as one from a plain scalar
};

// A number's text written into scratch; strings stand for themselves.
std::string_view scalar_text(const YamlScalar& v, std::string& scratch) {
  using K = YamlScalar::Kind;
  switch (v.kind) {
    case K::Null: return "null";
    case K::Bool: return v.b ? "true" : "false";
    case K::U64: return scratch = std::to_string(v.u);
    case K::I64: return scratch = std::to_string(v.i);
    case K::F64: return scratch = float_text(v.f);
    default: return v.text;
  }
}

// A scalar event as the emitter sees it; nothing for one that does not read.
std::optional<ScalarText> scalar_of(const YamlDocument& doc, const YamlEvent& e, std::string& scratch) {
  if (e.plain() && !e.tagged()) {
    const std::string_view text = doc.value(e);
    if (yaml_canonical_number(text)) return ScalarText{false, text};
  }
  const auto s = read_scalar(doc, e);
  if (!s) return std::nullopt;
  if (s->kind == YamlScalar::Kind::Str) return ScalarText{true, s->text, e.plain() && (!e.tagged() || doc.local_tag(e))};
  return ScalarText{false, scalar_text(*s, scratch)};
}

// The emitter's view of a checked document's events: a node is the index of
// its event, an alias standing for the event it names.
struct EventTree {
  using Node = std::size_t;
  const YamlDocument& doc;

  const YamlEvent& at(Node n) const { return doc.events[n]; }
  Node resolve(Node n) const {
    while (at(n).type == YamlEventType::Alias) n = at(n).link;
    return n;
  }
  // The event after the node at n and all it holds.
  Node skip(Node n) const {
    const YamlEventType t = at(n).type;
    return t == YamlEventType::SeqStart || t == YamlEventType::MapStart ? at(n).link : n + 1;
  }
  std::optional<std::string_view> tag(Node n) const { return doc.local_tag(at(n)); }
  bool is_seq(Node n) const { return at(n).type == YamlEventType::SeqStart; }
  bool is_map(Node n) const { return at(n).type == YamlEventType::MapStart; }
  bool empty(Node n) const { return at(n).link == n + 2; }
  template <class F>
  void items(Node n, F&& f) const {
    for (Node c = n + 1; at(c).type != YamlEventType::SeqEnd; c = skip(c)) f(resolve(c));
  }
  template <class F>
  void pairs(Node n, F&& f) const {
    for (Node c = n + 1; at(c).type != YamlEventType::MapEnd;) {
      const Node key = c, value = skip(c);
      c = skip(value);
      f(resolve(key), resolve(value));
    }
  }
  // The document was checked, so every scalar reads.
  ScalarText scalar(Node n, std::string& scratch) const { return *scalar_of(doc, at(n), scratch); }
};

// The block emitter: the indentation, column and whitespace bookkeeping
// follows libyaml's emitter so that the layout matches what YAML tools write.
class Emitter {
 public:
  using Node = EventTree::Node;
  std::string out;
  // When set, takes what out holds every 64 KiB or so, and at the end.
  const std::function<void(std::string_view)>* piece = nullptr;

  explicit Emitter(EventTree tree) : tree_(tree) {}

  void document(Node v) {
    node(v, false, false, false);
    write_indent_at(0);
    if (piece) (*piece)(out);
  }

 private:
  EventTree tree_;

  std::size_t column_ = 0;
  bool whitespace_ = true;
  bool indention_ = true;
  int indent_ = -1;
  std::vector<int> indents_;

  void put(char c) {
    out.push_back(c);
    ++column_;
  }
  void put_break() {
    out.push_back('\n');
    column_ = 0;
  }
  void write(std::string_view s) {
    out += s;
    column_ += s.size();
  }
  void write_indent_at(int ind) {
    const std::size_t want = static_cast<std::size_t>(ind);
    if (!indention_ || column_ > want || (column_ == want && !whitespace_)) put_break();
    while (column_ < want) put(' ');
    whitespace_ = true;
    indention_ = true;
  }
  void write_indent() { write_indent_at(indent_ >= 0 ? indent_ : 0); }
  void indicator(std::string_view s, bool need_ws, bool is_ws, bool is_indention) {
    if (need_ws && !whitespace_) put(' ');
    write(s);
    whitespace_ = is_ws;
    indention_ = indention_ && is_indention;
  }
  void increase_indent(bool flow, bool indentless) {
    indents_.push_back(indent_);
    if (indent_ < 0)
      indent_ = flow ? kIndent : 0;
    else if (!indentless)
      indent_ += kIndent;
  }
  void pop_indent() {
    indent_ = indents_.back();
    indents_.pop_back();
  }
  void maybe_flush() {
    if (piece && out.size() >= (64 << 10)) {
      (*piece)(out);
      out.clear();
    }
  }

  void tag(std::string_view name) {
    if (!whitespace_) put(' ');
    put('!');
    static constexpr std::string_view kUriExtra = ";/?:@&=+$,_.~*'()[]-";
    for (unsigned char c : name) {
      if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          kUriExtra.find(static_cast<char>(c)) != std::string_view::npos) {
        put(static_cast<char>(c));
      } else {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", c);
        write(buf);
      }
    }
    whitespace_ = false;
    indention_ = false;
  }

  std::string scratch_;
  std::vector<char32_t> scalars_;
  // The scalar key that simple_key read, which is written next.
  std::optional<Node> key_;
  ScalarText key_text_{};

  // An ASCII text is analysed as its bytes, without decoding it.
  Analysis analysis(std::string_view text) {
    return is_ascii(text) ? analyze(text) : analyze(scalars_of(text, scalars_));
  }

  bool simple_key(Node key) {
    std::size_t length = 0;
    if (auto t = tree_.tag(key)) length += 1 + t->size();
    if (tree_.is_seq(key) || tree_.is_map(key)) return tree_.empty(key) && length <= kSimpleKeyLimit;
    const ScalarText s = tree_.scalar(key, scratch_);
    key_ = key;
    key_text_ = s;
    if (length + s.text.size() > kSimpleKeyLimit) return false;
    return !s.is_string || !has_line_break(s.text);
  }

  void node(Node v, bool sequence_ctx, bool mapping_ctx, bool simple_key_ctx) {
    (void)sequence_ctx;
    const std::optional<std::string_view> tag_name = tree_.tag(v);
    if (tree_.is_seq(v) || tree_.is_map(v)) {
      if (tag_name) tag(*tag_name);
      const bool seq = tree_.is_seq(v);
      if (tree_.empty(v)) {
        indicator(seq ? "[" : "{", true, true, false);
        indicator(seq ? "]" : "}", false, false, false);
        return;
      }
      if (seq)
        block_sequence(v, mapping_ctx);
      else
        block_mapping(v);
      return;
    }
    scalar(v, tag_name, simple_key_ctx);
  }

  void block_sequence(Node v, bool mapping_ctx) {
    increase_indent(false, mapping_ctx && !indention_);
    tree_.items(v, [&](Node item) {
      write_indent();
      indicator("-", true, false, true);
      node(item, true, false, false);
      maybe_flush();
    });
    pop_indent();
  }

  void block_mapping(Node v) {
    increase_indent(false, false);
    tree_.pairs(v, [&](Node key, Node value) {
      write_indent();
      if (simple_key(key)) {
        node(key, false, true, true);
        indicator(":", false, false, false);
      } else {
        indicator("?", true, false, true);
        node(key, false, true, false);
        write_indent();
        indicator(":", true, false, true);
      }
      node(value, false, true, false);
      maybe_flush();
    });
    pop_indent();
  }

  void scalar(Node v, std::optional<std::string_view> tag_name, bool simple_key_ctx) {
    const auto [is_string, text, reads_plain] = key_ == v ? key_text_ : tree_.scalar(v, scratch_);
    key_.reset();
    const Style style = is_string ? string_style(text, reads_plain, simple_key_ctx, analysis(text)) : Style::Plain;
    if (tag_name) tag(*tag_name);
    increase_indent(true, false);
    switch (style) {
      case Style::Plain: plain(text); break;
      case Style::Single: single_quoted(scalars_of(text, scalars_)); break;
      case Style::Double: double_quoted(scalars_of(text, scalars_)); break;
      case Style::Literal:
        if (is_ascii(text) && text.find('\r') == std::string_view::npos)
          literal_lines(text);
        else
          literal(scalars_of(text, scalars_));
        break;
    }
    pop_indent();
  }

  void put_scalar(char32_t c) {
    base::codec::append_utf8(out, c);
    ++column_;
  }

  // A line break inside a scalar: line feeds as line feeds, other breaks as they are.
  void write_break(char32_t c) {
    if (c == '\n') {
      put_break();
    } else {
      base::codec::append_utf8(out, c);
      column_ = 0;
    }
  }

  void plain(std::string_view text) {
    if (!whitespace_) put(' ');
    write(text);
    whitespace_ = false;
    indention_ = false;
  }

  void single_quoted(const std::vector<char32_t>& cs) {
    indicator("'", true, false, false);
    bool breaks = false;
    for (char32_t c : cs) {
      if (is_break(c)) {
        if (!breaks && c == '\n') put_break();
        write_break(c);
        indention_ = true;
        breaks = true;
      } else {
        if (breaks) write_indent();
        if (c == '\'') put('\'');
        put_scalar(c);
        indention_ = false;
        breaks = false;
      }
    }
    if (breaks) write_indent();
    indicator("'", false, false, false);
  }

  void double_quoted(const std::vector<char32_t>& cs) {
    indicator("\"", true, false, false);
    for (char32_t c : cs) {
      if (double_escaped(c)) {
        put('\\');
        if (const char letter = short_escape(c)) {
          put(letter);
        } else {
          char buf[16];
          if (c <= 0xFF)
            std::snprintf(buf, sizeof buf, "x%02X", static_cast<unsigned>(c));
          else if (c <= 0xFFFF)
            std::snprintf(buf, sizeof buf, "u%04X", static_cast<unsigned>(c));
          else
            std::snprintf(buf, sizeof buf, "U%08X", static_cast<unsigned>(c));
          write(buf);
        }
      } else {
        put_scalar(c);
      }
    }
    indicator("\"", false, false, false);
  }

  template <class Chars>
  void literal_header(const Chars& cs) {
    indicator("|", true, false, false);
    if (!cs.empty() && (code(cs.front()) == ' ' || is_break(code(cs.front())))) write("2");
    if (cs.empty() || !is_break(code(cs.back())))
      write("-");
    else if (cs.size() == 1 || is_break(code(cs[cs.size() - 2])))
      write("+");
    put_break();
    indention_ = true;
    whitespace_ = true;
  }

  // The same for an ASCII text whose only breaks are line feeds, a line at a time.
  void literal_lines(std::string_view text) {
    literal_header(text);
    while (!text.empty()) {
      const std::size_t end = std::min(text.find('\n'), text.size());
      if (end > 0) {
        write_indent();
        write(text.substr(0, end));
        indention_ = false;
      }
      if (end == text.size()) break;
      put_break();
      indention_ = true;
      text.remove_prefix(end + 1);
      // Deep down, a block of short lines is written far longer than it reads.
      maybe_flush();
    }
  }

  void literal(const std::vector<char32_t>& cs) {
    literal_header(cs);
    bool breaks = true;
    for (char32_t c : cs) {
      if (is_break(c)) {
        write_break(c);
        indention_ = true;
        breaks = true;
        maybe_flush();
      } else {
        if (breaks) write_indent();
        put_scalar(c);
        indention_ = false;
        breaks = false;
      }
    }
  }
};

std::size_t utf8_size(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

struct StyledSize {
  std::size_t bytes = 0, indented_lines = 0;
};

// What the emitter writes for a string in `style`: its indicators and its
// text as written, and how many lines it indents.
template <class Chars>
StyledSize styled_size(const Chars& cs, Style style) {
  // Runs of breaks, those of them that start with a line feed, and lines that
  // start after a break or at the start.
  std::size_t size = 0, runs = 0, feed_runs = 0, lines = 0;
  bool in_run = false, after_break = true;
  for (const auto ch : cs) {
    const char32_t c = code(ch);
    const bool brk = is_break(c);
    if (brk && !in_run) {
      ++runs;
      feed_runs += c == '\n';
    }
    if (!brk && after_break) ++lines;
    in_run = after_break = brk;
    if (style == Style::Double && double_escaped(c))
      size += short_escape(c) ? 2 : c <= 0xFF ? 4 : c <= 0xFFFF ? 6 : 10;
    else
      size += utf8_size(c) + (style == Style::Single && c == '\'');
  }
  switch (style) {
    case Style::Plain: return {size, 0};
    case Style::Double: return {size + 2, 0};
    // A run of breaks that starts with a line feed writes one more; each run is followed by the indentation.
    case Style::Single: return {size + 2 + feed_runs, runs};
    // The header ("|2-" and its break), then each line that holds anything indented.
    case Style::Literal: break;
  }
  return {size + 4, lines};
}

}  // namespace

YamlWrittenSize yaml_written_size(const YamlDocument& doc, const YamlEvent& e) {
  YamlWrittenSize size;
  // " !" and the name, each byte at most a percent escape.
  if (auto t = doc.local_tag(e)) size.bytes += 2 + 3 * t->size();
  if (e.type != YamlEventType::Scalar) return size;
  std::string scratch;
  const auto s = scalar_of(doc, e, scratch);
  if (!s) {
    size.bytes += doc.value(e).size();  // refused when it is checked
    return size;
  }
  if (!s->is_string) {
    size.bytes += s->text.size();
    return size;
  }
  // Keys are simple only without line breaks, so a key's style is the same as a value's.
  const StyledSize styled = is_ascii(s->text)
                                ? styled_size(s->text, string_style(s->text, s->reads_plain, false, analyze(s->text)))
                                : [&] {
                                    std::vector<char32_t> cs;
                                    scalars_of(s->text, cs);
                                    return styled_size(cs, string_style(s->text, s->reads_plain, false, analyze(cs)));
                                  }();
  size.bytes += styled.bytes;
  size.indented_lines = styled.indented_lines;
  return size;
}

std::size_t YamlWrittenSize::at(std::size_t depth) const {
  // The line's indentation, "- " or ": ", a space and the break; a
  // collection is indented by at most two spaces a level, and a scalar's
  // lines by two more.
  return kIndent * depth + 4 + bytes + indented_lines * kIndent * std::max<std::size_t>(depth, 1);
}

std::string write_yaml(const YamlDocument& doc) {
  Emitter e{EventTree{doc}};
  // The pretty text is about as long as the source.
  e.out.reserve(doc.source.size() + doc.source.size() / 8);
  platform::advise_huge_pages(e.out.data(), e.out.capacity());
  e.document(EventTree{doc}.resolve(0));
  return std::move(e.out);
}

void write_yaml(const YamlDocument& doc, const std::function<void(std::string_view)>& piece) {
  Emitter e{EventTree{doc}};
  e.piece = &piece;
  e.out.reserve((64 << 10) + 4096);
  e.document(EventTree{doc}.resolve(0));
}

}  // namespace bren_vale::common_tools::format
