/*
 * Object lookups scan members in stored order, returning the first with an equal key or null; with
 * a key appended twice, the earlier wins.
 */
#include "json/value.hpp"

namespace bren_vale::json {

Object::Object(std::vector<Member> members) : members_(std::move(members)) {}

void Object::push_back(std::string key, Value value) {
  members_.emplace_back(std::move(key), std::move(value));
}

const Value* Object::find(std::string_view key) const {
  for (const auto& [k, v] : members_)
    if (k == key) return &v;
  return nullptr;
}

Value* Object::find(std::string_view key) {
  for (auto& [k, v] : members_)
    if (k == key) return &v;
  return nullptr;
}

}  // namespace bren_vale::json
