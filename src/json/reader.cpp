/*
 * Converts a document's tape into owned Value trees, recursing through arrays and objects; object
 * members come from sorted_members, whose output and decoded keys sit on two stacks shared by the
 * whole recursion.
 */
#include "json/reader.hpp"

namespace bren_vale::json {

namespace {

Value to_value(Node node, std::vector<MemberRef>& members, std::deque<std::string>& keys) {
  switch (node.kind()) {
    case Node::Kind::Null: return Value(nullptr);
    case Node::Kind::True: return Value(true);
    case Node::Kind::False: return Value(false);
    case Node::Kind::Number: {
      const Number n = node.number();
      if (n.kind == Number::Kind::U64) return Value(n.u64);
      if (n.kind == Number::Kind::I64) return Value(n.i64);
      return Value(n.f64);
    }
    case Node::Kind::String: {
      std::string scratch;
      std::string_view s = node.text(scratch);
      // A view pointing into scratch means the string was decoded there, so scratch is moved in;
      // otherwise the view into the document's text is copied.
      return s.data() == scratch.data() ? Value(std::move(scratch)) : Value(s);
    }
    case Node::Kind::Array: {
      Array items;
      for (Node e : node.elements()) items.push_back(to_value(e, members, keys));
      return Value(std::move(items));
    }
    case Node::Kind::Object: break;
  }
  // The members of nested objects go on the same stack, above these.
  const std::size_t base = members.size(), key_base = keys.size();
  sorted_members(node, members, keys);
  const std::size_t end = members.size();
  std::vector<Member> out;
  out.reserve(end - base);
  for (std::size_t k = base; k < end; ++k) {
    // Both fields of members[k] are read before the recursive call, which may push onto members
    // and move its storage.
    std::string key(members[k].key);
    Value value = to_value(Node(node.document(), members[k].value), members, keys);
    out.emplace_back(std::move(key), std::move(value));
  }
  // Dropping back to base and key_base leaves the stacks as the caller had them.
  members.resize(base);
  keys.resize(key_base);
  return Value(Object(std::move(out)));
}

}  // namespace

Value to_value(Node node) {
  std::vector<MemberRef> members;
  std::deque<std::string> keys;
  return to_value(node, members, keys);
}

std::expected<Value, ParseError> parse(std::string_view text) {
  auto doc = Document::read(text);
  if (!doc) return std::unexpected(std::move(doc.error()));
  return to_value(doc->root());
}

}  // namespace bren_vale::json
