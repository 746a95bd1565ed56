#include "json/pretty_writer.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "base/codec/utf8.hpp"
#include "json/number_format.hpp"
#include "json/writer.hpp"

namespace bren_vale::json {

namespace {

constexpr std::size_t kPiece = 64 << 10;

std::string escaped_times(char c, int times) {
  std::string s(1, c);
  for (int k = 0; k < times; ++k) {
    std::string once;
    append_escaped(once, s);
    s = std::move(once);
  }
  return s;
}

class PrettyWriter {
 public:
  PrettyWriter(const Document& doc, int escapes, const std::function<void(std::string_view)>& piece)
      : doc_(doc), piece_(piece), quote_(escaped_times('"', escapes)), line_feed_(escaped_times('\n', escapes)) {
    // A byte inside a string is escaped once more than the layout around it.
    for (int c = 0; c < 0x60; ++c)
      if (needs_escape(static_cast<unsigned char>(c))) inner_[c] = escaped_times(static_cast<char>(c), escapes + 1);
    out_.reserve(kPiece + 4096);
  }

  void write() {
    value(0, 0);
    flush();
  }

 private:
  const Document& doc_;
  const char* const end_ = doc_.source().data() + doc_.source().size();
  const std::function<void(std::string_view)>& piece_;
  std::string out_;
  // '"' and line feed of the layout, and each byte that a string must escape, as written.
  const std::string quote_, line_feed_;
  std::array<std::string, 0x60> inner_;
  // The members of the objects being written, innermost last, and their decoded keys.
  std::vector<MemberRef> members_;
  std::deque<std::string> keys_;
  std::string scratch_;

  void flush() {
    if (!out_.empty()) piece_(out_);
    out_.clear();
  }
  void maybe_flush() {
    if (out_.size() >= kPiece) flush();
  }

  void value(std::uint32_t at, std::size_t indent) {
    const Node node(doc_, at);
    switch (node.kind()) {
      case Node::Kind::Null: out_ += "null"; return;
      case Node::Kind::True: out_ += "true"; return;
      case Node::Kind::False: out_ += "false"; return;
      case Node::Kind::Number: return number(node);
      case Node::Kind::String: return string(node);
      case Node::Kind::Array: return array(at, indent);
      case Node::Kind::Object: return object(node, indent);
    }
  }

  void new_line(std::size_t indent) {
    out_ += line_feed_;
    out_.append(indent, ' ');
  }

  // Integers stand as written: the grammar leaves one way to write each.
  void number(Node node) {
    const std::string_view literal = node.number_literal();
    const Number n = read_number(literal);
    if (n.kind == Number::Kind::F64)
      append_float(out_, n.f64);
    else
      out_ += literal;
  }

  // A run of a string's bytes that stand as they are. A long one goes out in
  // pieces, each cut where a character starts, so that one long string is
  // never held whole.
  void run(const char* p, std::size_t n) {
    while (out_.size() + n > 2 * kPiece) {
      std::size_t take = std::min(n, kPiece);
      if (take < n)
        while (take > 1 && (static_cast<unsigned char>(p[take]) & 0xC0) == 0x80) --take;
      out_.append(p, take);
      p += take;
      n -= take;
      flush();
    }
    out_.append(p, n);
  }

  // Decoded text, escaped as the layout needs.
  void text(std::string_view s) {
    const char* p = s.data();
    const char* const end = p + s.size();
    while (p < end) {
      const std::size_t n = unescaped_run(p, static_cast<std::size_t>(end - p));
      run(p, n);
      p += n;
      if (p < end) {
        out_ += inner_[static_cast<unsigned char>(*p++)];
        maybe_flush();
      }
    }
  }

  // A string body as written in the source: escapes decoded and written
  // again in the one form of each character, in the same pass.
  void raw_string(const char* p) {
    while (true) {
      const std::size_t n = raw_string_run(p, end_);
      run(p, n);
      p += n;
      if (*p == '"') return;
      const Escape e = read_escape(p);
      p += e.size;
      if (e.cp < 0x60 && needs_escape(static_cast<unsigned char>(e.cp)))
        out_ += inner_[e.cp];
      else
        base::codec::append_utf8(out_, e.cp);
      maybe_flush();
    }
  }

  void string(Node node) {
    out_ += quote_;
    if (doc_.decoded_in_place())
      text(node.text(scratch_));
    else
      raw_string(doc_.source().data() + doc_.tape()[node.index()] + 1);
    out_ += quote_;
  }

  void array(std::uint32_t at, std::size_t indent) {
    const std::uint32_t end = doc_.tape()[at + 1];
    if (at + 2 == end) {
      out_ += "[]";
      return;
    }
    out_.push_back('[');
    for (std::uint32_t k = at + 2; k < end; k = doc_.next(k)) {
      if (k != at + 2) out_.push_back(',');
      new_line(indent + 2);
      value(k, indent + 2);
      maybe_flush();
    }
    new_line(indent);
    out_.push_back(']');
  }

  void object(Node node, std::size_t indent) {
    if (node.index() + 2 == doc_.tape()[node.index() + 1]) {
      out_ += "{}";
      return;
    }
    const std::size_t base = members_.size(), key_base = keys_.size();
    sorted_members(node, members_, keys_);
    const std::size_t end = members_.size();
    out_.push_back('{');
    for (std::size_t k = base; k < end; ++k) {
      if (k != base) out_.push_back(',');
      new_line(indent + 2);
      out_ += quote_;
      text(members_[k].key);
      out_ += quote_;
      out_ += ": ";
      value(members_[k].value, indent + 2);
      maybe_flush();
    }
    members_.resize(base);
    keys_.resize(key_base);
    new_line(indent);
    out_.push_back('}');
  }
};

}  // namespace

void write_pretty(const Document& doc, int escapes, const std::function<void(std::string_view)>& piece) {
  PrettyWriter(doc, escapes, piece).write();
}

void write_pretty(std::string& out, const Document& doc) {
  write_pretty(doc, 0, [&out](std::string_view p) { out += p; });
}

}  // namespace bren_vale::json
