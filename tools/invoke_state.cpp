#include "tools/invoke_state.hpp"

namespace bren_vale::tools {

std::expected<cmd::StateRegistry, std::string> make_invoke_states() { return cmd::StateRegistry(); }

}  // namespace bren_vale::tools
