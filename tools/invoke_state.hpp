#pragma once
// The managed state that brenvale-invoke hands to commands, set up the way
// start-up sets it up for the window.
#include <expected>
#include <string>

#include "common_tools/cmd/state_registry.hpp"

namespace bren_vale::tools {

std::expected<cmd::StateRegistry, std::string> make_invoke_states();

}  // namespace bren_vale::tools
