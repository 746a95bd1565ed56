// DDS: the top mip level of an uncompressed RGB(A) surface described by bit
// masks, or of a DXT1, DXT3 or DXT5 surface.
#include <bit>
#include <cstring>

#include "common_tools/picture/byte_reader.hpp"
#include "common_tools/picture/decode.hpp"

namespace bren_vale::common_tools::picture {

namespace {

// The pixel data starts right after these bytes.
constexpr std::size_t kHeader = 128;  // magic and the 124-byte header
constexpr std::uint32_t kAlphaPixels = 0x1, kFourCC = 0x4, kRgb = 0x40;

std::unexpected<base::Error> dds_error(std::string_view cause) { return format_error(Format::Dds, cause); }

// This isolates the masked field, shifts it to bit 0 and rescales it to 0–255 with rounding.
// Example: a 5-bit field with value 16 gives (4080 + 15) / 31 = 132. A zero mask gives 0.
std::uint8_t scale(std::uint32_t v, std::uint32_t mask) {
  if (mask == 0) return 0;
  v = (v & mask) >> std::countr_zero(mask);
  std::uint32_t max = mask >> std::countr_zero(mask);
  return static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
}

// Expands 5, 6 and 5 bits to 0–255 with truncation, so the maximum of each field gives 255.
void rgb565(std::uint16_t c, std::uint8_t out[3]) {
  out[0] = static_cast<std::uint8_t>(((c >> 11) & 31) * 255 / 31);
  out[1] = static_cast<std::uint8_t>(((c >> 5) & 63) * 255 / 63);
  out[2] = static_cast<std::uint8_t>((c & 31) * 255 / 31);
}

// Colours of one 4 × 4 block into rgba (16 pixels); DXT1 alone knows the
// transparent fourth colour.
void colour_block(const std::uint8_t* b, bool dxt1, std::uint8_t rgba[64]) {
  std::uint16_t c0 = static_cast<std::uint16_t>(b[0] | b[1] << 8), c1 = static_cast<std::uint16_t>(b[2] | b[3] << 8);
  std::uint8_t pal[4][4] = {};
  rgb565(c0, pal[0]);
  rgb565(c1, pal[1]);
  pal[0][3] = pal[1][3] = pal[2][3] = pal[3][3] = 255;
  for (int k = 0; k < 3; ++k) {
    // When c0 > c1, or outside DXT1, there are four colours with two blends at thirds. Otherwise
    // there are three colours plus a black fourth.
    if (c0 > c1 || !dxt1) {
      pal[2][k] = static_cast<std::uint8_t>((2 * pal[0][k] + pal[1][k]) / 3);
      pal[3][k] = static_cast<std::uint8_t>((pal[0][k] + 2 * pal[1][k]) / 3);
    } else {
      pal[2][k] = static_cast<std::uint8_t>((pal[0][k] + pal[1][k]) / 2);
      pal[3][k] = 0;
    }
  }
  if (dxt1 && c0 <= c1) pal[3][3] = 0;
  // Two bits per pixel, pixel 0 in the lowest bits, row by row within the block.
  std::uint32_t bits = b[4] | b[5] << 8 | b[6] << 16 | static_cast<std::uint32_t>(b[7]) << 24;
  for (int i = 0; i < 16; ++i) std::memcpy(rgba + 4 * i, pal[(bits >> (2 * i)) & 3], 4);
}

void alpha_block_dxt3(const std::uint8_t* b, std::uint8_t rgba[64]) {
  // Four bits per pixel, low nibble first; ×17 maps 15 to 255.
  for (int i = 0; i < 16; ++i) rgba[4 * i + 3] = static_cast<std::uint8_t>(((b[i / 2] >> (4 * (i % 2))) & 15) * 17);
}

void alpha_block_dxt5(const std::uint8_t* b, std::uint8_t rgba[64]) {
  // If a0 > a1 there are six blends; otherwise there are four, plus 0 and 255. Example: a0 = 255
  // and a1 = 0 give a[2] = 1530 / 7 = 218.
  std::uint8_t a[8] = {b[0], b[1]};
  for (int k = 2; k < 8; ++k) {
    if (a[0] > a[1]) a[k] = static_cast<std::uint8_t>(((8 - k) * a[0] + (k - 1) * a[1]) / 7);
    else if (k < 6) a[k] = static_cast<std::uint8_t>(((6 - k) * a[0] + (k - 1) * a[1]) / 5);
    else a[k] = k == 6 ? 0 : 255;
  }
  std::uint64_t bits = 0;
  // 48 index bits, three per pixel.
  for (int k = 0; k < 6; ++k) bits |= static_cast<std::uint64_t>(b[2 + k]) << (8 * k);
  for (int i = 0; i < 16; ++i) rgba[4 * i + 3] = a[(bits >> (3 * i)) & 7];
}

}  // namespace

base::Result<Picture> decode_dds(Bytes d, std::uint64_t allowance) {
  // le32 gives nullopt past the end, and any missing field fails the header check.
  auto size = le32(d, 4), h = le32(d, 12), w = le32(d, 16);
  auto pf_flags = le32(d, 80), fourcc = le32(d, 84), bit_count = le32(d, 88);
  auto rmask = le32(d, 92), gmask = le32(d, 96), bmask = le32(d, 100), amask = le32(d, 104);
  if (d.size() < kHeader || std::memcmp(d.data(), "DDS ", 4) != 0 || !size || *size != 124 || !h || !w || !pf_flags ||
      !fourcc || !bit_count || !rmask || !gmask || !bmask || !amask)
    return dds_error("invalid header");
  Bytes body = d.subspan(kHeader);
  if (*pf_flags & kFourCC) {
    int kind = 0;
    if (*fourcc == 0x31545844) kind = 1;       // DXT1
    else if (*fourcc == 0x33545844) kind = 3;  // DXT3
    else if (*fourcc == 0x35545844) kind = 5;  // DXT5
    else return dds_error("unsupported compression");
    // Block counts round up, so a width of 5 needs 2 blocks.
    const std::uint64_t bw = (std::uint64_t{*w} + 3) / 4, bh = (std::uint64_t{*h} + 3) / 4;
    const std::size_t block = kind == 1 ? 8 : 16;
    // The output size is checked against the allowance before the body length and before
    // allocating.
    auto out_size = checked_size(*w, *h, 4, allowance);
    if (!out_size) return std::unexpected(out_size.error());
    // Dividing rather than multiplying keeps the length check from overflowing. A zero width needs
    // no blocks.
    if (bw != 0 && body.size() / block / bw < bh) return dds_error("unexpected end of file");
    auto pic = allocate_picture(*w, *h, Layout::Rgba8, allowance);
    if (!pic) return pic;
    std::uint8_t rgba[64];
    for (std::uint64_t by = 0; by < bh; ++by)
      for (std::uint64_t bx = 0; bx < bw; ++bx) {
        // DXT3 and DXT5 blocks hold 8 alpha bytes before 8 colour bytes; DXT1 blocks hold only
        // colour.
        const std::uint8_t* b = body.data() + (by * bw + bx) * block;
        colour_block(kind == 1 ? b : b + 8, kind == 1, rgba);
        if (kind == 3) alpha_block_dxt3(b, rgba);
        if (kind == 5) alpha_block_dxt5(b, rgba);
        for (int i = 0; i < 16; ++i) {
          std::uint64_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
          // Pixels of edge blocks that fall outside the picture are dropped.
          if (x < *w && y < *h) std::memcpy(pic->pixels.data() + (y * *w + x) * 4, rgba + 4 * i, 4);
        }
      }
    return pic;
  }
  if (!(*pf_flags & kRgb)) return dds_error("unsupported pixel format");
  const std::uint32_t bits = *bit_count;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return dds_error("unsupported bit count");
  // Alpha is kept only when the flag is set and its mask is nonzero.
  const bool alpha = (*pf_flags & kAlphaPixels) && *amask != 0;
  const Layout layout = alpha ? Layout::Rgba8 : Layout::Rgb8;
  auto out_size = checked_size(*w, *h, bytes_per_pixel(layout), allowance);
  if (!out_size) return std::unexpected(out_size.error());
  const std::size_t px = bits / 8;
  const std::uint64_t pixels = std::uint64_t{*w} * *h;
  // Division again, so that w × h × px cannot overflow.
  if (body.size() / px < pixels) return dds_error("unexpected end of file");
  auto pic = allocate_picture(*w, *h, layout, allowance);
  if (!pic) return pic;
  const std::size_t n = channels(layout);
  for (std::uint64_t i = 0; i < pixels; ++i) {
    std::uint32_t v = 0;
    // Each pixel's px bytes are read little-endian into v before masking.
    for (std::size_t k = 0; k < px; ++k) v |= static_cast<std::uint32_t>(body[i * px + k]) << (8 * k);
    std::uint8_t* out = pic->pixels.data() + i * n;
    out[0] = scale(v, *rmask);
    out[1] = scale(v, *gmask);
    out[2] = scale(v, *bmask);
    if (alpha) out[3] = scale(v, *amask);
  }
  return pic;
}

}  // namespace bren_vale::common_tools::picture
