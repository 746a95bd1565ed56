#include "common_tools/format/yaml_writer.hpp"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "common_tools/codec/utf8.hpp"
#include "common_tools/format/yaml_scalar.hpp"
#include "common_tools/json/number_format.hpp"

namespace bren_vale::format {

namespace {

constexpr int kIndent = 2;
constexpr std::size_t kSimpleKeyLimit = 128;

enum class Style { Plain, Single, Double, Literal };

bool is_break(char32_t c) { return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }
bool is_printable(char32_t c) {
  return c == '\n' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD && c != 0xFEFF) || c >= 0x10000;
}
bool is_blank_or_end(const std::vector<char32_t>& cs, std::size_t k) {
  return k >= cs.size() || cs[k] == ' ' || cs[k] == '\t' || is_break(cs[k]);
}

// Into a buffer that serves every scalar of a document.
const std::vector<char32_t>& scalars_of(std::string_view s, std::vector<char32_t>& cs) {
  cs.clear();
  for (std::size_t i = 0; i < s.size();) cs.push_back(codec::next_scalar(s, i));
  return cs;
}

// What the text allows, in block context.
struct Analysis {
  bool multiline = false;
  bool plain_allowed = true;
  bool single_allowed = true;
  bool block_allowed = true;
};

Analysis analyze(const std::vector<char32_t>& cs) {
  Analysis a;
  if (cs.empty()) {
    a.block_allowed = false;
    return a;
  }
  bool indicators = false, special = false, line_breaks = false;
  bool leading_space = false, leading_break = false, trailing_space = false, trailing_break = false;
  bool break_space = false, space_break = false, previous_space = false, previous_break = false;
  auto starts = [&](char32_t a0, char32_t a1, char32_t a2) {
    return cs.size() >= 3 && cs[0] == a0 && cs[1] == a1 && cs[2] == a2;
  };
  if (starts('-', '-', '-') || starts('.', '.', '.')) indicators = true;
  bool preceded_by_ws = true;
  for (std::size_t k = 0; k < cs.size(); ++k) {
    const char32_t c = cs[k];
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
Style wanted_style(std::string_view s) {
  if (s.find('\n') != std::string_view::npos) return Style::Literal;
  if (s.empty() || yaml_plain_kind(s) != PlainKind::Str || yaml_leading_zero_digits(s)) return Style::Single;
  return Style::Plain;
}

std::string float_text(double f) {
  if (std::isnan(f)) return ".nan";
  if (std::isinf(f)) return f < 0 ? "-.inf" : ".inf";
  return json::format_float(f);
}

// The block emitter: the indentation, column and whitespace bookkeeping
// follows libyaml's emitter so that the layout matches what YAML tools write.
class Emitter {
 public:
  std::string out;

  void document(const YamlValue& v) {
    node(v, false, false, false);
    write_indent_at(0);
  }

 private:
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

  static bool is_scalar(const YamlValue& v) {
    using K = YamlValue::Kind;
    return v.kind != K::Seq && v.kind != K::Map && v.kind != K::Tagged;
  }

  // A string's own text, or a number's written into scratch.
  static std::string_view scalar_text(const YamlValue& v, std::string& scratch) {
    using K = YamlValue::Kind;
    switch (v.kind) {
      case K::Null: return "null";
      case K::Bool: return v.b ? "true" : "false";
      case K::U64: return scratch = std::to_string(v.u);
      case K::I64: return scratch = std::to_string(v.i);
      case K::F64: return scratch = float_text(v.f);
      default: return v.text;
    }
  }

  std::string scratch_;
  std::vector<char32_t> scalars_;

  bool simple_key(const YamlValue& key) {
    std::size_t length = 0;
    const YamlValue* v = &key;
    if (v->kind == YamlValue::Kind::Tagged) {
      length += 1 + v->text.size();
      v = &v->items[0];
    }
    if (v->kind == YamlValue::Kind::Seq || v->kind == YamlValue::Kind::Map) return v->items.empty() && length <= kSimpleKeyLimit;
    const std::string_view text = scalar_text(*v, scratch_);
    if (v->kind == YamlValue::Kind::Str && analyze(scalars_of(text, scalars_)).multiline) return false;
    return length + text.size() <= kSimpleKeyLimit;
  }

  void node(const YamlValue& v, bool sequence_ctx, bool mapping_ctx, bool simple_key_ctx) {
    (void)sequence_ctx;
    const YamlValue* inner = &v;
    std::string_view tag_name;
    bool tagged = false;
    if (v.kind == YamlValue::Kind::Tagged) {
      tagged = true;
      tag_name = v.text;
      inner = &v.items[0];
    }
    using K = YamlValue::Kind;
    if (inner->kind == K::Seq || inner->kind == K::Map) {
      if (tagged) tag(tag_name);
      const bool seq = inner->kind == K::Seq;
      if (inner->items.empty()) {
        indicator(seq ? "[" : "{", true, true, false);
        indicator(seq ? "]" : "}", false, false, false);
        return;
      }
      if (seq)
        block_sequence(*inner, mapping_ctx);
      else
        block_mapping(*inner);
      return;
    }
    scalar(*inner, tagged, tag_name, simple_key_ctx);
  }

  void block_sequence(const YamlValue& v, bool mapping_ctx) {
    increase_indent(false, mapping_ctx && !indention_);
    for (const auto& item : v.items) {
      write_indent();
      indicator("-", true, false, true);
      node(item, true, false, false);
    }
    pop_indent();
  }

  void block_mapping(const YamlValue& v) {
    increase_indent(false, false);
    for (std::size_t k = 0; k < v.items.size(); k += 2) {
      write_indent();
      if (simple_key(v.items[k])) {
        node(v.items[k], false, true, true);
        indicator(":", false, false, false);
      } else {
        indicator("?", true, false, true);
        node(v.items[k], false, true, false);
        write_indent();
        indicator(":", true, false, true);
      }
      node(v.items[k + 1], false, true, false);
    }
    pop_indent();
  }

  void scalar(const YamlValue& v, bool tagged, std::string_view tag_name, bool simple_key_ctx) {
    const bool is_string = v.kind == YamlValue::Kind::Str;
    const std::string_view text = scalar_text(v, scratch_);
    const std::vector<char32_t>& cs = scalars_of(text, scalars_);
    Style style = Style::Plain;
    if (is_string) {
      const Analysis a = analyze(cs);
      style = wanted_style(text);
      if (style == Style::Plain && (!a.plain_allowed || (cs.empty() && simple_key_ctx))) style = Style::Single;
      if (style == Style::Single && !a.single_allowed) style = Style::Double;
      if (style == Style::Literal && (!a.block_allowed || simple_key_ctx)) style = Style::Double;
    }
    if (tagged) tag(tag_name);
    increase_indent(true, false);
    switch (style) {
      case Style::Plain: plain(text); break;
      case Style::Single: single_quoted(cs); break;
      case Style::Double: double_quoted(cs); break;
      case Style::Literal: literal(cs); break;
    }
    pop_indent();
  }

  void put_scalar(char32_t c) {
    codec::append_utf8(out, c);
    ++column_;
  }

  // A line break inside a scalar: line feeds as line feeds, other breaks as they are.
  void write_break(char32_t c) {
    if (c == '\n') {
      put_break();
    } else {
      codec::append_utf8(out, c);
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
      if (!is_printable(c) || c == 0xFEFF || is_break(c) || c == '"' || c == '\\') {
        put('\\');
        switch (c) {
          case 0x00: put('0'); break;
          case 0x07: put('a'); break;
          case 0x08: put('b'); break;
          case 0x09: put('t'); break;
          case 0x0A: put('n'); break;
          case 0x0B: put('v'); break;
          case 0x0C: put('f'); break;
          case 0x0D: put('r'); break;
          case 0x1B: put('e'); break;
          case '"': put('"'); break;
          case '\\': put('\\'); break;
          case 0x85: put('N'); break;
          case 0xA0: put('_'); break;
          case 0x2028: put('L'); break;
          case 0x2029: put('P'); break;
          default: {
            char buf[16];
            if (c <= 0xFF)
              std::snprintf(buf, sizeof buf, "x%02X", static_cast<unsigned>(c));
            else if (c <= 0xFFFF)
              std::snprintf(buf, sizeof buf, "u%04X", static_cast<unsigned>(c));
            else
              std::snprintf(buf, sizeof buf, "U%08X", static_cast<unsigned>(c));
            write(buf);
          }
        }
      } else {
        put_scalar(c);
      }
    }
    indicator("\"", false, false, false);
  }

  void literal(const std::vector<char32_t>& cs) {
    indicator("|", true, false, false);
    if (!cs.empty() && (cs.front() == ' ' || is_break(cs.front()))) write("2");
    if (cs.empty() || !is_break(cs.back()))
      write("-");
    else if (cs.size() == 1 || is_break(cs[cs.size() - 2]))
      write("+");
    put_break();
    indention_ = true;
    whitespace_ = true;
    bool breaks = true;
    for (char32_t c : cs) {
      if (is_break(c)) {
        write_break(c);
        indention_ = true;
        breaks = true;
      } else {
        if (breaks) write_indent();
        put_scalar(c);
        indention_ = false;
        breaks = false;
      }
    }
  }
};

}  // namespace

std::string write_yaml(const YamlValue& v) {
  Emitter e;
  e.document(v);
  return std::move(e.out);
}

}  // namespace bren_vale::format
