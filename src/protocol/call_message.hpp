#pragma once
// Reading the message a page posts for one call, and the scripts the bridge
// runs in the page in answer.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// Fails with the reader's text when the message is not one call object.
// Decodes the message's strings within the buffer.
base::Result<CallMessage> read_call_message(std::span<char> text);

// The console.error line of an unreadable message: "JSON error: " + why.
std::string json_error_script(std::string_view why);

// Calls the page function "_<id>" with the value, or warns on the console
// when the page no longer has it (it was reloaded meanwhile).
std::string reply_script(std::uint64_t id, const json::Value& value);
// A JavaScript function expression that does the same in the page for a
// reply given as [id, value]: the form in which a command's reply returns
// with its message, so that no script has to be compiled for it.
std::string reply_function();

}  // namespace bren_vale::protocol
