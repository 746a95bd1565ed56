#include "common_tools/width/width.hpp"

#include "base/codec/utf8.hpp"

namespace bren_vale::common_tools::width {

base::Result<std::string> to_dbc(std::string_view source) {
  std::string out;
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
  for (std::size_t i = 0; i < source.size();) {
    const std::size_t start = i;
    const char32_t c = base::codec::next_scalar(source, i);
    if (c >= 0xFEE1 && c <= 0xFF5E)
      base::codec::append_utf8(out, c - 0xFEE0);
    else
      out.append(source.substr(start, i - start));
  }
  return out;
}

}  // namespace bren_vale::common_tools::width
