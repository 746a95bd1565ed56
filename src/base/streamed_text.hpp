#pragma once
// A text payload produced piece by piece while its reply is written, for a
// reply as large as its input: the text is never held whole. Its writer may
// read the call's arguments, which live until the call is answered.
#include <cstddef>
#include <functional>
#include <string_view>

namespace bren_vale::base {

struct StreamedText {
  using Piece = std::function<void(std::string_view)>;
  std::size_t size = 0;  // of the whole text, or a guess at it for a text laid out as it goes
  std::function<void(const Piece&)> write;
  bool verbatim = false;  // hex or Base64: no byte needs escaping, even twice
  // Optional: the text written already escaped `times` times as the content
  // of a JSON string, for a writer that escapes as cheaply as it writes.
  std::function<void(int times, const Piece&)> write_escaped = nullptr;
};

}  // namespace bren_vale::base
