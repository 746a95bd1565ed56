/*
 * Walks a Document's tape recursively from index 0 and appends indented JSON to a caller's string.
 * value dispatches on each node's kind. Arrays step through their elements with next(). Objects
 * push their sorted members onto stacks shared by every level, so a nested object builds above its
 * parent's entries and cuts the stacks back to where it began.
 */
#include "common_tools/json/pretty_writer.hpp"

#include <deque>
#include <vector>

#include "common_tools/json/number_format.hpp"
#include "common_tools/json/writer.hpp"

namespace bren_vale::json {

namespace {

class PrettyWriter {
 public:
  PrettyWriter(std::string& out, const Document& doc) : out_(out), doc_(doc) {}

  // at is a tape index; children go at indent + 2, and the closing bracket goes back at indent.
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

 private:
  std::string& out_;
  const Document& doc_;
  // The members of the objects being written, innermost last, and their decoded keys.
  std::vector<MemberRef> members_;
  // A deque does not move its existing strings when later objects append keys.
  std::deque<std::string> keys_;
  // A reused buffer into which node.text may decode a string.
  std::string scratch_;

  void new_line(std::size_t indent) {
    out_.push_back('\n');
    out_.append(indent, ' ');
  }

  // Integers stand as written: the grammar leaves one way to write each.
  void number(Node node) {
    const std::string_view literal = node.number_literal();
    // Only F64 numbers are reformatted; other kinds copy their literal.
    const Number n = read_number(literal);
    if (n.kind == Number::Kind::F64)
      out_ += format_float(n.f64);
    else
      out_ += literal;
  }

  void string(Node node) {
    const std::string_view text = node.text(scratch_);
    // A string that was decoded, either in place or into scratch_, may hold bytes that need
    // escapes, so it goes through write_string.
    if (doc_.decoded_in_place() || text.data() == scratch_.data()) return write_string(out_, text);
    // Undecoded, a string holds no byte that needs an escape.
    out_.push_back('"');
    out_ += text;
    out_.push_back('"');
  }

  void array(std::uint32_t at, std::size_t indent) {
    // The slot after a container holds the index just past it, and at + 2 is its first child, so
    // equality means the container is empty.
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
    }
    new_line(indent);
    out_.push_back(']');
  }

  void object(Node node, std::size_t indent) {
    if (node.index() + 2 == doc_.tape()[node.index() + 1]) {
      out_ += "{}";
      return;
    }
    // end is taken before the loop, because nested objects written by value() push onto members_
    // during it. Indexing by k stays valid when the vector regrows.
    const std::size_t base = members_.size(), key_base = keys_.size();
    sorted_members(node, members_, keys_);
    const std::size_t end = members_.size();
    out_.push_back('{');
    for (std::size_t k = base; k < end; ++k) {
      if (k != base) out_.push_back(',');
      new_line(indent + 2);
      write_string(out_, members_[k].key);
      out_ += ": ";
      value(members_[k].value, indent + 2);
    }
    // This pops this object's entries so that the caller's members are on top again.
    members_.resize(base);
    keys_.resize(key_base);
    new_line(indent);
    out_.push_back('}');
  }
};

}  // namespace

void write_pretty(std::string& out, const Document& doc) { PrettyWriter(out, doc).value(0, 0); }

}  // namespace bren_vale::json
