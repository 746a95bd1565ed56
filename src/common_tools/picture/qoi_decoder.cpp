// QOI through the reference decoder, after our own header check.
#define QOI_IMPLEMENTATION
#define QOI_NO_STDIO
#include <qoi.h>

#include <climits>
#include <cstring>
#include <memory>

#include "common_tools/picture/byte_reader.hpp"
#include "common_tools/picture/decode.hpp"

namespace bren_vale::common_tools::picture {

base::Result<Picture> decode_qoi(Bytes data, std::uint64_t allowance) {
  auto w = be32(data, 4), h = be32(data, 8);
  if (!w || !h || data.size() < 14) return format_error(Format::Qoi, "unexpected end of file");
  const int ch = data[12];
  if (ch != 3 && ch != 4) return format_error(Format::Qoi, "invalid channel count");
  const Layout layout = ch == 4 ? Layout::Rgba8 : Layout::Rgb8;
  if (auto size = checked_size(*w, *h, bytes_per_pixel(layout), allowance); !size) return std::unexpected(size.error());
  // One chunk gives at most 62 pixels, and the stream ends with 8 padding
  // bytes: a short stream is refused before the allocation (the reference
  // decoder would repeat its last pixel to the end).
  const std::uint64_t chunks = data.size() > 22 ? data.size() - 22 : 0;
  if (chunks * 62 < std::uint64_t{*w} * *h) return format_error(Format::Qoi, "unexpected end of file");
  auto pic = allocate_picture(*w, *h, layout, allowance);
  if (!pic) return pic;
  if (data.size() > INT_MAX) return std::unexpected(std::string(kInsufficientMemory));
  qoi_desc desc;
  std::unique_ptr<void, decltype(&std::free)> px(qoi_decode(data.data(), static_cast<int>(data.size()), &desc, ch),
                                                  &std::free);
  if (!px || desc.width != *w || desc.height != *h) return format_error(Format::Qoi, "invalid data");
  std::memcpy(pic->pixels.data(), px.get(), pic->pixels.size());
  return pic;
}

}  // namespace bren_vale::common_tools::picture
