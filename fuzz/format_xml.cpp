/*
 * Passes input that is valid UTF-8 to the pretty XML formatter and reads any error text; only
 * crashes or sanitizer reports count as failures.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/codec/utf8.hpp"
#include "common_tools/format/pretty_xml.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!base::codec::check_utf8(text)) return 0;  // the command only ever sees UTF-8
  auto r = format::format_pretty_xml(text);
  if (!r) (void)r.error().text.size();
  return 0;
}
