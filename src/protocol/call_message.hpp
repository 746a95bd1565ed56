#pragma once
// Reading the message a page posts for one call, and the scripts the bridge
// runs in the page in answer.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.hpp"
#include "json/document.hpp"
#include "json/value.hpp"

namespace bren_vale::protocol {

// Names the shell's own service that a call goes to ("dialog").
inline constexpr std::string_view kServiceKey = "__service";

// A call read in place: its texts are views into the message buffer, which
// the caller keeps until the call is answered.
struct CallMessage {
  json::Document message;
  std::string_view cmd;
  std::uint64_t callback = 0;
  std::uint64_t error = 0;
  std::optional<std::string_view> service;

  // The arguments of a command: the whole message object. Its routing keys
  // stay in it, but no command reads a key of those names.
  json::Node args() const { return message.root(); }
  // Every key but the routing ones, as values, for the shell's services.
  json::Object service_args() const;
};

// A message that is not one call: the reader's text, and the id of the
// call's failure function when the call can still be settled with it. That
// is so when only an id that a double does not hold exactly is wrong, or when
// the text is no JSON but its object still names both ids.
struct Refusal : base::Error {
  std::optional<std::uint64_t> error;
  Refusal(std::string text, std::optional<std::uint64_t> id = std::nullopt)
      : base::Error(std::move(text)), error(id) {}
};

// Fails with the reader's text when the message is not one call object.
// Decodes the message's strings within the buffer.
std::expected<CallMessage, Refusal> read_call_message(std::span<char> text);

// The id that a piece message asks for the rest of a reply of: the whole
// text is a decimal number that a double holds exactly.
std::optional<std::uint64_t> read_reply_id(std::string_view text);

// The channel's own refusals, which the page's failure function receives.
inline constexpr std::string_view kLoneSurrogate = "the call holds a lone surrogate, which UTF-8 cannot carry";
inline constexpr std::string_view kUnknownPieceKind = "a piece message of an unknown kind";
inline constexpr std::string_view kNotServed = "the call could not be served";
inline constexpr std::string_view kInvalidReplyId =
    "invalid reply id: expected a decimal number that a double holds exactly";
// A reply whose rest is not kept: none was, or it was dropped past the budget.
std::string reply_rest_not_kept(std::uint64_t id, std::size_t budget_bytes);
// A call message that grew past the limit while it came in pieces.
std::string message_too_long(std::size_t limit_bytes);

// "JSON error: " + why: the console.error line of an unreadable message, and
// the refusal of one that still names its ids.
std::string json_error_text(std::string_view why);
std::string json_error_script(std::string_view why);

// Calls the page function "_<id>" with the value, or warns on the console
// when the page no longer has it (it was reloaded meanwhile).
std::string reply_script(std::uint64_t id, const json::Value& value);
// A JavaScript function expression that does the same in the page for a
// reply given as [id, value]: the form in which a command's reply returns
// with its message, so that no script has to be compiled for it.
std::string reply_function();

}  // namespace bren_vale::protocol
