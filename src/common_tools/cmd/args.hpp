#pragma once
// The argument kinds a command reads from the page's arguments object. A kind
// that cannot read its value gives the reason (json/value_reasons.hpp) that
// the dispatcher wraps in the "invalid args" text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "common_tools/cmd/states.hpp"
#include "json/document.hpp"
#include "json/value.hpp"
#include "json/value_reasons.hpp"

namespace bren_vale::common_tools::cmd {

// A text argument read in place. A body that takes a std::string_view sees
// the received text itself; one that takes a const std::string& gets a copy.
class TextArg {
 public:
  explicit TextArg(std::string_view in_place) : view_(in_place) {}
  explicit TextArg(std::string decoded) : owned_(std::move(decoded)), is_owned_(true) {}
  operator std::string_view() const { return is_owned_ ? std::string_view(owned_) : view_; }
  operator std::string() const { return std::string(std::string_view(*this)); }

 private:
  std::string_view view_;
  std::string owned_;
  bool is_owned_ = false;
};

namespace arg {

// The kinds that read a node in place; every other kind reads the node's value.
struct Text {
  std::string_view key;
  using type = TextArg;
  static base::Result<type> read(json::Node v);
};

struct I32 {
  std::string_view key;
  using type = std::int32_t;
  static base::Result<type> read(json::Value& v);
};

struct I64 {
  std::string_view key;
  using type = std::int64_t;
  static base::Result<type> read(json::Value& v);
};

// Optional kinds: an absent key and JSON null both read as "absent".
struct OptionalText {
  std::string_view key;
  using type = std::optional<std::string>;
  static constexpr bool optional = true;
  static base::Result<type> read(json::Value& v);
};

struct OptionalTextList {
  std::string_view key;
  using type = std::optional<std::vector<std::string>>;
  static constexpr bool optional = true;
  static base::Result<type> read(json::Value& v);
};

// A record read by its own reader, which gives the whole reason on refusal
// and may take the value's texts over.
template <class R>
struct Record {
  std::string_view key;
  base::Result<R> (*reader)(json::Value);
  using type = R;
  base::Result<type> read(json::Value& v) const { return reader(std::move(v)); }
};

// A JSON array of records; "a sequence" for anything else.
template <class R>
struct RecordList {
  std::string_view key;
  base::Result<R> (*reader)(const json::Value&);
  using type = std::vector<R>;
  base::Result<type> read(const json::Value& v) const {
    if (!v.is_array()) return std::unexpected(json::invalid_type(v, "a sequence"));
    type out;
    out.reserve(v.as_array().size());
    for (const auto& e : v.as_array()) {
      auto r = reader(e);
      if (!r) return std::unexpected(std::move(r.error()));
      out.push_back(std::move(*r));
    }
    return out;
  }
};

// A member of the call's States, e.g. State<&States::sql_lite>; never read
// from the arguments object.
template <auto Member>
struct State {
  using type = typename std::remove_cvref_t<decltype(std::declval<const States&>().*Member)>::element_type*;
};

}  // namespace arg
}  // namespace bren_vale::common_tools::cmd
