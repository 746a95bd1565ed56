/*
 * Shifts ASCII to full-width forms and back by the constant 0xFEE0, with space mapped to U+3000 in
 * one direction only. to_dbc decodes every scalar with next_scalar. to_cdb copies runs unchanged
 * up to each 0xEF byte and decodes only there.
 */
#include "common_tools/width/width.hpp"

#include <cstring>

#include "base/codec/utf8.hpp"

namespace bren_vale::common_tools::width {

base::Result<std::string> to_dbc(std::string_view source) {
  std::string out;
  // Each kept character becomes three UTF-8 bytes.
  out.reserve(source.size() * 3);
  for (std::size_t i = 0; i < source.size();) {
    const char32_t c = base::codec::next_scalar(source, i);
    if (c == U' ')
      base::codec::append_utf8(out, U'\u3000');
    else if (c < 0x80)
      base::codec::append_utf8(out, c + 0xFEE0);
  }
  return out;
}

base::Result<std::string> to_cdb(std::string_view source) {
  std::string out;
  out.reserve(source.size());
  // Only U+FEE1..U+FF5E change, and each of them starts with the byte 0xEF:
  // the runs between go over as they are.
  for (std::size_t i = 0; i < source.size();) {
    const void* found = std::memchr(source.data() + i, 0xEF, source.size() - i);
    const std::size_t lead = found ? static_cast<std::size_t>(static_cast<const char*>(found) - source.data())
                                   : source.size();
    out.append(source.substr(i, lead - i));
    if (lead == source.size()) break;
    i = lead;
    const char32_t c = base::codec::next_scalar(source, i);
    // Example: U+FF21 becomes 0x41, 'A'; any other 0xEF sequence is copied back byte for byte.
    if (c >= 0xFEE1 && c <= 0xFF5E)
      base::codec::append_utf8(out, c - 0xFEE0);
    else
      out.append(source.substr(lead, i - lead));
  }
  return out;
}

}  // namespace bren_vale::common_tools::width
