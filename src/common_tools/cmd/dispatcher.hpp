#pragma once
// The one native entry for page calls: selects a command by name, reads its
// arguments by kind, runs it and resolves the call with the reply text.
#include <exception>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "common_tools/cmd/args.hpp"
#include "common_tools/cmd/page_call.hpp"
#include "common_tools/cmd/reply_text.hpp"
#include "json/reader.hpp"

namespace bren_vale::common_tools::cmd {

// The reply of a call, or the text that rejects it.
using Outcome = base::Result<ReplyText>;

struct CommandEntry {
  std::string_view name;
  std::function<Outcome(PageCall&)> run;
  std::vector<std::string_view> keys;  // the argument keys in reading order
};

// The dispatcher's own texts, all in dispatcher.cpp.
std::string not_found(std::string_view command);
std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason);
std::string missing_key(std::string_view command, std::string_view key);
std::string state_not_managed();
// The failure reply to the exception being handled, never with the runtime's
// own message; only inside a catch block.
ReplyText stray_exception_reply();

// The table of all commands in their fixed order (commands.cpp).
std::span<const CommandEntry> command_table();

void dispatch_command(PageCall call);
// The same selection and reading, for callers that want the outcome itself.
Outcome run_command(PageCall& call);

namespace detail {

template <class T>
auto payload_to_json(T&& payload) {
  if constexpr (std::is_same_v<std::decay_t<T>, StreamedText>)
    return std::forward<T>(payload);
  else if constexpr (std::is_convertible_v<T, json::Value>)
    return json::Value(std::forward<T>(payload));
  else
    return to_json(payload);
}

template <class ArgKind>
bool read_one(std::string_view command, const ArgKind& arg_kind, PageCall& call,
              std::optional<typename ArgKind::type>& out, std::string& rejection) {
  std::optional<json::Node> v = call.args.find(arg_kind.key);
  if constexpr (requires { ArgKind::optional; }) {
    if (!v || v->kind() == json::Node::Kind::Null) {
      out.emplace(std::nullopt);
      return true;
    }
  } else if (!v) {
    rejection = invalid_args(arg_kind.key, command, missing_key(command, arg_kind.key));
    return false;
  }
  auto r = [&] {
    if constexpr (requires { arg_kind.read(*v); }) {
      return arg_kind.read(*v);
    } else {
      json::Value value = json::to_value(*v);
      return arg_kind.read(value);
    }
  }();
  if (!r) {
    rejection = invalid_args(arg_kind.key, command, r.error().text);
    return false;
  }
  out.emplace(std::move(*r));
  return true;
}

template <auto Member>
bool read_one(std::string_view, const arg::State<Member>&, PageCall& call,
              std::optional<typename arg::State<Member>::type>& out, std::string& rejection) {
  auto* s = call.states ? (call.states->*Member).get() : nullptr;
  if (s == nullptr) {
    // Start-up sets every state before a call can arrive.
    rejection = state_not_managed();
    return false;
  }
  out.emplace(s);
  return true;
}

template <class T>
decltype(auto) unwrap(std::optional<T>& v) {
  if constexpr (std::is_pointer_v<T>)
    return **v;
  else
    return std::move(*v);
}

template <class ArgKind>
void add_key(std::vector<std::string_view>& keys, const ArgKind& arg_kind) {
  if constexpr (requires { arg_kind.key; }) keys.push_back(arg_kind.key);
}

template <class... ArgKinds>
std::vector<std::string_view> keys_of(const ArgKinds&... arg_kinds) {
  std::vector<std::string_view> keys;
  (add_key(keys, arg_kinds), ...);
  return keys;
}

}  // namespace detail

// Builds a table entry: the body runs with the arguments read in the given
// order, one argument kind of args.hpp for each of its parameters.
template <class Body, class... ArgKinds>
CommandEntry command(std::string_view name, Body body, ArgKinds... arg_kinds) {
  return CommandEntry{name, [name, body, arg_kinds...](PageCall& call) -> Outcome {
    try {
      std::tuple<std::optional<typename ArgKinds::type>...> values;
      std::string rejection;
      bool ok = [&]<std::size_t... I>(std::index_sequence<I...>) {
        return (detail::read_one(name, arg_kinds, call, std::get<I>(values), rejection) && ...);
      }(std::index_sequence_for<ArgKinds...>{});
      if (!ok) return std::unexpected(std::move(rejection));
      auto result = std::apply([&](auto&... v) { return body(detail::unwrap(v)...); }, values);
      if (!result) return reply_text(1, json::Value(std::move(result.error().text)));
      return reply_text(0, detail::payload_to_json(std::move(*result)));
    } catch (...) {
      // Nothing in a command should throw but running out of memory; whatever
      // does still gets a failure reply.
      return stray_exception_reply();
    }
  }, detail::keys_of(arg_kinds...)};
}

}  // namespace bren_vale::common_tools::cmd
