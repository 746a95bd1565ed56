#pragma once
// The managed state that brenvale-invoke hands to commands, set up the way
// start-up sets it up for the window.
#include <expected>

#include "app/startup.hpp"
#include "common_tools/cmd/states.hpp"

namespace bren_vale::tools {

// Opens the menu database in the home folder and prepares the log file.
std::expected<common_tools::cmd::States, app::StartupError> make_invoke_states();

}  // namespace bren_vale::tools
