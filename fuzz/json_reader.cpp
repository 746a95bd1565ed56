#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common_tools/json/reader.hpp"
#include "common_tools/json/writer.hpp"

using namespace bren_vale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto v = json::parse(text);
  if (v) {
    // What the reader accepts, the writer must write and the reader read back the same.
    std::string once = json::to_compact(*v);
    auto again = json::parse(once);
    if (!again || json::to_compact(*again) != once) __builtin_trap();
  } else {
    (void)v.error().text();
  }
  return 0;
}
