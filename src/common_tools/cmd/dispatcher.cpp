#include "common_tools/cmd/dispatcher.hpp"

namespace bren_vale::cmd {

std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason) {
  std::string out = "invalid args `";
  out.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return out;
}

Outcome run_command(PageCall& call) {
  for (const CommandEntry& entry : command_table())
    if (entry.name == call.command) return entry.run(call);
  return std::unexpected("command " + std::string(call.command) + " not found");
}

void dispatch_command(PageCall call) {
  Outcome outcome = run_command(call);
  if (outcome)
    call.reply.resolve(*outcome);
  else
    call.reply.reject(outcome.error());
}

}  // namespace bren_vale::cmd
