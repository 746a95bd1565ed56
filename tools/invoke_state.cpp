#include "tools/invoke_state.hpp"

#include "log/log.hpp"

namespace bren_vale::tools {

std::expected<common_tools::cmd::States, app::StartupError> make_invoke_states() {
  auto state = app::open_state();
  if (!state) return std::unexpected(std::move(state.error()));
  // The program prepares the log while it builds its window; here that is
  // the next step, and its failure ends the run like any start-up failure.
  if (auto prepared = log::prepare(); !prepared) return std::unexpected(app::StartupError{prepared.error().text, {}});
  return common_tools::cmd::States{std::move(*state)};
}

}  // namespace bren_vale::tools
