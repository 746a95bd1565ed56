#pragma once
// Reading the message a page posts for one call, and the scripts the bridge
// runs in the page in answer.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "common_tools/json/value.hpp"

namespace bren_vale::shell {

// Names the shell's own service that a call goes to ("dialog").
inline constexpr std::string_view kServiceKey = "__service";

struct CallMessage {
  std::string cmd;
  std::uint64_t callback = 0;
  std::uint64_t error = 0;
  std::optional<std::string> service;
  json::Object args;  // every other key, as sent
};

// Fails with the reader's text when the message is not one call object.
std::expected<CallMessage, std::string> read_call_message(std::string_view text);

// The console.error line of an unreadable message: "JSON error: " + why.
std::string json_error_script(std::string_view why);

// Calls the page function "_<id>" with the value, or warns on the console
// when the page no longer has it (it was reloaded meanwhile).
std::string reply_script(std::uint64_t id, const json::Value& value);

}  // namespace bren_vale::shell
