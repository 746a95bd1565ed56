// farbfeld: "farbfeld", width and height as big-endian 32-bit, then 16-bit
// big-endian RGBA samples.
#include <cstring>

#include "common_tools/picture/byte_reader.hpp"
#include "common_tools/picture/decode.hpp"

namespace bren_vale::common_tools::picture {

// The width and height are read before the length test, but if the data is too short to hold them
// the header test below refuses it anyway.
base::Result<Picture> decode_farbfeld(Bytes data, std::uint64_t allowance) {
  auto w = be32(data, 8), h = be32(data, 12);
  if (data.size() < 16 || std::memcmp(data.data(), "farbfeld", 8) != 0 || !w || !h)
    return format_error(Format::Farbfeld, "invalid header");
  // Eight bytes a pixel, four 16-bit samples. The allowance is checked before the data length, so
  // a huge header fails with the allowance error.
  auto size = checked_size(*w, *h, 8, allowance);
  if (!size) return std::unexpected(size.error());
  // data.size() is at least 16 here, so the subtraction cannot wrap; bytes after the pixels are
  // ignored.
  if (data.size() - 16 < *size) return format_error(Format::Farbfeld, "unexpected end of file");
  auto pic = allocate_picture(*w, *h, Layout::Rgba16, allowance);
  if (!pic) return pic;
  if (!pic->pixels.empty()) std::memcpy(pic->pixels.data(), data.data() + 16, pic->pixels.size());
  return pic;
}

}  // namespace bren_vale::common_tools::picture
