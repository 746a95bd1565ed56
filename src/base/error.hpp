#pragma once
// The one failure value of the code base: a display text. A command body's
// failure text becomes response_msg as it stands, with nothing added; a
// reader's becomes the reason that its caller wraps.
#include <expected>
#include <string>
#include <utility>

namespace bren_vale::base {

struct Error {
  std::string text;
  // Implicit, so that std::unexpected(text) is a failure of any Result.
  Error(std::string t) : text(std::move(t)) {}
  Error(const char* t) : text(t) {}
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string text) { return std::unexpected(Error(std::move(text))); }

}  // namespace bren_vale::base
