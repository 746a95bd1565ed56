#include "common_tools/cmd/dispatcher.hpp"

#include <new>

namespace bren_vale::common_tools::cmd {

// The refusal texts read like another framework's but are kept on purpose: callers have always received
// them byte for byte. The pages drop refusals; scripted callers and the case files match them.
std::string not_found(std::string_view command) {
  std::string out = "command ";
  out.append(command).append(" not found");
  return out;
}

std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason) {
  std::string out = "invalid args `";
  out.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return out;
}

std::string missing_key(std::string_view command, std::string_view key) {
  std::string out = "command ";
  out.append(command).append(" missing required key ").append(key);
  return out;
}

std::string state_not_managed() { return "state not managed"; }

ReplyText stray_exception_reply() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return reply_text(1, json::Value(std::string("not enough memory to complete the command")));
  } catch (...) {
    return reply_text(1, json::Value(std::string("the command failed unexpectedly")));
  }
}

Outcome run_command(PageCall& call) {
  for (const CommandEntry& entry : command_table())
    if (entry.name == call.command) return entry.run(call);
  return std::unexpected(not_found(call.command));
}

void dispatch_command(PageCall call) {
  Outcome outcome = run_command(call);
  if (outcome)
    call.reply.resolve(*outcome);
  else
    call.reply.reject(outcome.error().text);
}

}  // namespace bren_vale::common_tools::cmd
