// ICO: the largest entry of the directory, stored either as a PNG or as a
// BMP without its file header (colour rows, then a 1-bit transparency mask).
#include "common_tools/picture/byte_reader.hpp"
#include "common_tools/picture/decode.hpp"

namespace bren_vale::common_tools::picture {

namespace {

std::unexpected<base::Error> ico_error(std::string_view cause) { return format_error(Format::Ico, cause); }

// Decodes an icon's bitmap into Rgba8. The header comes first, then an optional palette, then
// colour rows stored bottom-up and padded to four bytes, then 1-bit mask rows.
base::Result<Picture> decode_dib(Bytes d, std::uint64_t allowance) {
  auto header = le32(d, 0);
  auto w32 = le32(d, 4), h32 = le32(d, 8);
  auto bpp = le16(d, 14);
  auto compression = le32(d, 16), used = le32(d, 32);
  // Reads the header size, width, height, bit count, compression and colours used. If any of them
  // is missing, or the header is under 40 bytes, the bitmap is refused.
  if (!header || *header < 40 || !w32 || !h32 || !bpp || !compression || !used) return ico_error("invalid bitmap header");
  auto w = static_cast<std::int32_t>(*w32), h2 = static_cast<std::int32_t>(*h32);
  // The stored height counts the colour rows and the mask rows.
  if (w <= 0 || h2 <= 0 || h2 % 2 != 0) return ico_error("invalid bitmap size");
  if (*compression != 0) return ico_error("unsupported bitmap compression");
  const std::uint32_t bits = *bpp;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return ico_error("unsupported bit count");
  // Half the stored height: a stored 64 gives 32 rows.
  const auto width = static_cast<std::uint32_t>(w), height = static_cast<std::uint32_t>(h2 / 2);
  // Checked against the allowance before any pixel is read, although the pixels are only allocated
  // further down.
  auto size = checked_size(width, height, 4, allowance);
  if (!size) return std::unexpected(size.error());
  std::size_t pos = *header;
  std::size_t colours = 0;
  if (bits <= 8) {
    // A colours-used value of 0, or one above what the bit count allows, means the full table. A
    // 4-bit bitmap then has 16 entries of four bytes each, 64 bytes.
    colours = *used == 0 || *used > (1u << bits) ? (1u << bits) : *used;
    if (pos > d.size() || (d.size() - pos) / 4 < colours) return ico_error("unexpected end of file");
  }
  const std::size_t palette = pos;
  pos += colours * 4;
  // Rows are padded to a multiple of four bytes: width 10 at 24 bits is 30 bytes, padded to 32.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  const std::size_t mask_stride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  // Divides instead of multiplying, so stride times height is never formed before it is known to
  // fit in the data.
  if (pos > d.size() || (d.size() - pos) / height < stride) return ico_error("unexpected end of file");
  const std::size_t mask = pos + stride * height;
  // The mask is optional; if its rows do not all fit, it is ignored.
  const bool has_mask = (d.size() - mask) / height >= mask_stride;
  auto pic = allocate_picture(width, height, Layout::Rgba8, allowance);
  if (!pic) return pic;
  bool any_alpha = false;
  for (std::size_t row = 0; row < height; ++row) {
    const std::uint8_t* src = d.data() + pos + row * stride;
    // Rows are stored bottom-up, so the first stored row becomes the last output row.
    std::uint8_t* out = pic->pixels.data() + (height - 1 - row) * static_cast<std::size_t>(width) * 4;
    for (std::size_t x = 0; x < width; ++x, out += 4) {
      const std::uint8_t* bgr;
      std::uint8_t alpha = 255;
      if (bits == 32) {
        bgr = src + 4 * x;
        alpha = bgr[3];
        any_alpha |= alpha != 0;
      } else if (bits == 24) {
        bgr = src + 3 * x;
      } else {
        std::size_t bit = x * bits;
        // Pixels are packed from the high bits. At 4 bits, x = 1 starts at bit 4, shifts by 0 and
        // takes the low nibble of the first byte.
        std::size_t index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index >= colours) return ico_error("palette index out of range");
        // Palette entries are blue, green, red, reserved, the same order as direct pixels, so the
        // copy below serves both.
        bgr = d.data() + palette + 4 * index;
      }
      out[0] = bgr[2];
      out[1] = bgr[1];
      out[2] = bgr[0];
      out[3] = alpha;
    }
  }
  // Without an alpha channel of its own, the mask says which pixels are clear.
  if ((bits != 32 || !any_alpha) && has_mask)
    for (std::size_t row = 0; row < height; ++row) {
      const std::uint8_t* m = d.data() + mask + row * mask_stride;
      std::uint8_t* out = pic->pixels.data() + (height - 1 - row) * static_cast<std::size_t>(width) * 4;
      for (std::size_t x = 0; x < width; ++x) out[4 * x + 3] = (m[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
    }
  else if (bits == 32 && !any_alpha)
    for (std::size_t k = 3; k < pic->pixels.size(); k += 4) pic->pixels[k] = 255;
  return pic;
}

}  // namespace

// Picks the largest entry in the icon directory and decodes it either as a PNG or as a bare
// bitmap.
base::Result<Picture> decode_ico(Bytes data, std::uint64_t allowance) {
  auto reserved = le16(data, 0), type = le16(data, 2), count = le16(data, 4);
  if (!reserved || *reserved != 0 || !type || (*type != 1 && *type != 2) || !count || *count == 0)
    return ico_error("invalid directory");
  std::size_t best = 0;
  std::uint64_t best_score = 0;
  for (std::size_t i = 0; i < *count; ++i) {
    const std::size_t e = 6 + 16 * i;
    if (data.size() < e + 16) return ico_error("unexpected end of directory");
    // A stored width or height of 0 means 256.
    std::uint64_t w = data[e] ? data[e] : 256, h = data[e + 1] ? data[e + 1] : 256;
    // Area comes first, and the low byte of the field at entry offset 6 breaks ties. A 48×48 entry
    // with 8 scores 589832, which beats a 32×32 entry with 32 at 262176.
    std::uint64_t score = (w * h) << 8 | (le16(data, e + 6).value_or(0) & 0xff);
    // Ties keep the earlier entry.
    if (i == 0 || score > best_score) {
      best = e;
      best_score = score;
    }
  }
  auto size = le32(data, best + 8), offset = le32(data, best + 12);
  // Offset and remaining length are compared separately, so offset plus size is never summed and
  // cannot wrap.
  if (!size || !offset || *offset > data.size() || *size > data.size() - *offset)
    return ico_error("entry outside the file");
  Bytes entry = data.subspan(*offset, *size);
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // An entry that starts with the PNG signature is passed whole to the PNG decoder.
  if (entry.size() >= 8 && std::equal(kPng, kPng + 8, entry.begin())) return decode_png(entry, allowance);
  return decode_dib(entry, allowance);
}

}  // namespace bren_vale::common_tools::picture
