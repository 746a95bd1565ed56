#pragma once
// The failure value of a command body: its display text becomes response_msg
// as it stands, with nothing added.
#include <expected>
#include <string>
#include <utility>

namespace bren_vale::cmd {

struct CommandError {
  std::string text;
  explicit CommandError(std::string t) : text(std::move(t)) {}
};

template <class T>
using CommandResult = std::expected<T, CommandError>;

inline std::unexpected<CommandError> fail(std::string text) {
  return std::unexpected(CommandError(std::move(text)));
}

}  // namespace bren_vale::cmd
