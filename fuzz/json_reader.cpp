#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/oracle/value_reader.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"

using namespace bren_vale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto v = json::parse(text);
  // The tape reader gives what the tree reader it replaced gave: the same
  // value, or the same error at the same place.
  auto want = json::oracle::parse(text);
  if (v.has_value() != want.has_value()) __builtin_trap();
  if (!v) {
    if (v.error().text() != want.error().text()) __builtin_trap();
    return 0;
  }
  std::string once = json::to_compact(*v);
  if (once != json::to_compact(*want)) __builtin_trap();
  // Read in place, the strings decode within the text to the same value.
  std::string buffer(text);
  auto in_place = json::Document::read_in_place(buffer);
  if (!in_place || json::to_compact(json::to_value(in_place->root())) != once) __builtin_trap();
  // What the reader accepts, the writer must write and the reader read back the same.
  auto again = json::parse(once);
  if (!again || json::to_compact(*again) != once) __builtin_trap();
  return 0;
}
