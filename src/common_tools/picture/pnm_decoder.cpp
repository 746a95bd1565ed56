// The PNM family: 8-bit binary PGM and PPM (P5, P6) through stb_image;
// ASCII P1-P3, packed-bit P4, 16-bit P5 and P6, and PAM (P7) here. Samples keep 8 bits up to a maximum
// of 255 and 16 bits above, scaled to the full range.
#include <charconv>
#include <string>
#include <string_view>

#include "common_tools/picture/decode.hpp"

namespace bren_vale::common_tools::picture {

namespace {

// Reads header tokens from a PNM buffer with a cursor. Every read is bounds-checked against the
// data, and rest() exposes the bytes after the cursor for the raster.
class Tokens {
 public:
  // The cursor starts at 2, past the two-byte magic that decode_pnm has already checked.
  explicit Tokens(Bytes d) : d_(d), pos_(2) {}
  // The next unsigned number after blanks and comments.
  std::optional<std::uint32_t> number() {
    skip();
    std::uint64_t v = 0;
    std::size_t start = pos_;
    while (pos_ < d_.size() && d_[pos_] >= '0' && d_[pos_] <= '9') {
      v = v * 10 + (d_[pos_++] - '0');
      // The value is accumulated in 64 bits, so a number past 32 bits is refused before it can
      // wrap.
      if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    // When no digit follows the blanks (a letter, or the end of the data), the result is nullopt,
    // and callers report this as an invalid header.
    if (pos_ == start) return std::nullopt;
    return static_cast<std::uint32_t>(v);
  }
  // One P1 digit: blanks between them are optional.
  std::optional<int> bit() {
    skip();
    // Only one character is taken, because P1 allows "0110" without blanks; number() would read
    // that as one value.
    if (pos_ < d_.size() && (d_[pos_] == '0' || d_[pos_] == '1')) return d_[pos_++] - '0';
    return std::nullopt;
  }
  std::string_view word() {
    skip();
    std::size_t start = pos_;
    while (pos_ < d_.size() && !blank(d_[pos_])) ++pos_;
    // At the end of the data this returns an empty view, which decode_pam treats as the end of the
    // header.
    return {reinterpret_cast<const char*>(d_.data()) + start, pos_ - start};
  }
  // The raster starts after exactly one blank.
  bool end_header() {
    // Exactly one blank is consumed, so a binary raster whose first bytes have blank values is not
    // eaten by skip().
    if (pos_ >= d_.size() || !blank(d_[pos_])) return false;
    ++pos_;
    return true;
  }
  // To the end of the current line (PAM header lines).
  void rest_of_line() {
    while (pos_ < d_.size() && d_[pos_] != '\n') ++pos_;
  }
  Bytes rest() const { return d_.subspan(pos_); }

 private:
  static bool blank(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
  // A comment runs to the newline; the newline itself is then consumed as a blank on the next
  // iteration.
  void skip() {
    while (pos_ < d_.size()) {
      if (blank(d_[pos_])) {
        ++pos_;
      } else if (d_[pos_] == '#') {
        while (pos_ < d_.size() && d_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }
  Bytes d_;
  std::size_t pos_;
};

std::unexpected<base::Error> pnm_error(std::string_view cause) { return format_error(Format::Pnm, cause); }

// depth must be 1 to 4: the callers pass 1 or 3, or a PAM depth already range-checked. A maxval
// above 255 selects the 16-bit layouts.
Layout layout_for(std::uint32_t depth, std::uint32_t maxval) {
  static constexpr Layout k8[] = {Layout::L8, Layout::La8, Layout::Rgb8, Layout::Rgba8};
  static constexpr Layout k16[] = {Layout::L16, Layout::La16, Layout::Rgb16, Layout::Rgba16};
  return maxval > 255 ? k16[depth - 1] : k8[depth - 1];
}

// Stores sample k of the picture, scaled from 0..maxval to the full range.
void put(Picture& p, std::size_t k, std::uint32_t v, std::uint32_t maxval) {
  if (bytes_per_sample(p.layout) == 1) {
    // The sample is scaled with rounding. For example, maxval 100 and v 50 give (12750 + 50) / 100
    // = 128.
    p.pixels[k] = static_cast<std::uint8_t>((v * 255u + maxval / 2) / maxval);
  } else {
    // For example, maxval 1023 and v 1023 give 65535. This is stored high byte first, as Picture
    // requires.
    auto s = static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * 65535u + maxval / 2) / maxval);
    p.pixels[2 * k] = static_cast<std::uint8_t>(s >> 8);
    p.pixels[2 * k + 1] = static_cast<std::uint8_t>(s);
  }
}

// P1 and P4 give L8 pictures, where a 1 bit (black) becomes 0 and a 0 bit becomes 255.
base::Result<Picture> decode_bitmap(Tokens& t, bool packed, std::uint64_t allowance) {
  auto w = t.number(), h = t.number();
  if (!w || !h) return pnm_error("invalid header");
  auto size = checked_size(*w, *h, 1, allowance);
  if (!size) return std::unexpected(size.error());
  // Each pixel takes at least one digit, or each row its bytes; a short file
  // fails before the allocation.
  const std::size_t row_bytes = (static_cast<std::size_t>(*w) + 7) / 8;
  if (packed) {
    if (!t.end_header()) return pnm_error("invalid header");
    // Dividing avoids multiplying row_bytes by the height. Width 0 gives row_bytes 0 and skips the
    // check, since there is no raster to read.
    if (row_bytes > 0 && t.rest().size() / row_bytes < *h) return pnm_error("unexpected end of file");
  } else if (t.rest().size() < *size) {
    return pnm_error("unexpected end of file");
  }
  auto pic = allocate_picture(*w, *h, Layout::L8, allowance);
  if (!pic) return pic;
  if (packed) {
    Bytes raster = t.rest();
    for (std::size_t y = 0; y < *h; ++y)
      for (std::size_t x = 0; x < *w; ++x) {
        // Each row starts on a byte boundary and bits are read from the most significant one down.
        // For example, with width 10, pixel x 9 of row 1 is bit 6 of byte 3.
        bool black = (raster[y * row_bytes + x / 8] >> (7 - x % 8)) & 1;
        pic->pixels[y * *w + x] = black ? 0 : 255;
      }
    return pic;
  }
  for (std::size_t k = 0; k < pic->pixels.size(); ++k) {
    auto b = t.bit();
    if (!b) return pnm_error("invalid sample");
    pic->pixels[k] = *b ? 0 : 255;
  }
  return pic;
}

base::Result<Picture> decode_ascii(Tokens& t, std::uint32_t depth, std::uint64_t allowance) {
  auto w = t.number(), h = t.number(), maxval = t.number();
  if (!w || !h || !maxval) return pnm_error("invalid header");
  if (*maxval == 0 || *maxval > 65535) return pnm_error("invalid maximum sample value");
  const Layout layout = layout_for(depth, *maxval);
  auto size = checked_size(*w, *h, bytes_per_pixel(layout), allowance);
  if (!size) return std::unexpected(size.error());
  // For example, width 2, height 2, depth 3 and maxval 65535 give 24 bytes, or 12 samples.
  const std::size_t samples = *size / bytes_per_sample(layout);
  // Samples are digits separated by blanks.
  if (samples > 0 && t.rest().size() / 2 < samples - 1) return pnm_error("unexpected end of file");
  auto pic = allocate_picture(*w, *h, layout, allowance);
  if (!pic) return pic;
  for (std::size_t k = 0; k < samples; ++k) {
    auto v = t.number();
    if (!v || *v > *maxval) return pnm_error("invalid sample");
    put(*pic, k, *v, *maxval);
  }
  return pic;
}

// PAM keys may come in any order, and a repeated key keeps its last value. TUPLTYPE is skipped, so
// the layout comes only from DEPTH and MAXVAL.
base::Result<Picture> decode_pam(Tokens& t, std::uint64_t allowance) {
  std::optional<std::uint32_t> w, h, depth, maxval;
  for (;;) {
    std::string_view key = t.word();
    if (key.empty()) return pnm_error("unexpected end of header");
    if (key == "ENDHDR") break;
    if (key == "WIDTH") w = t.number();
    else if (key == "HEIGHT") h = t.number();
    else if (key == "DEPTH") depth = t.number();
    else if (key == "MAXVAL") maxval = t.number();
    else if (key == "TUPLTYPE") t.rest_of_line();
    else return pnm_error("unknown header line");
  }
  // This skips what follows ENDHDR on its line, and end_header then consumes that line's newline.
  t.rest_of_line();
  if (!w || !h || !depth || !maxval) return pnm_error("incomplete header");
  if (*depth < 1 || *depth > 4) return pnm_error("unsupported depth");
  if (*maxval == 0 || *maxval > 65535) return pnm_error("invalid maximum sample value");
  if (!t.end_header()) return pnm_error("invalid header");
  const Layout layout = layout_for(*depth, *maxval);
  auto bytes = checked_size(*w, *h, bytes_per_pixel(layout), allowance);
  if (!bytes) return std::unexpected(bytes.error());
  Bytes raster = t.rest();
  const std::size_t size = *maxval > 255 ? 2 : 1;
  const std::size_t samples = *bytes / size;
  // Dividing counts only whole samples in the raster, so an odd trailing byte of a 16-bit raster
  // does not count.
  if (raster.size() / size < samples) return pnm_error("unexpected end of file");
  auto pic = allocate_picture(*w, *h, layout, allowance);
  if (!pic) return pic;
  for (std::size_t k = 0; k < samples; ++k) {
    // 16-bit samples are read most significant byte first.
    std::uint32_t v = size == 2 ? (raster[2 * k] << 8 | raster[2 * k + 1]) : raster[k];
    if (v > *maxval) return pnm_error("invalid sample");
    put(*pic, k, v, *maxval);
  }
  return pic;
}

// Rasters with a maximum of 255 go to stb_image; the others are read here,
// since the packaged stb_image neither scales samples below 255 nor returns
// 16-bit samples in the right byte order.
base::Result<Picture> decode_binary(Tokens& t, Bytes data, std::uint32_t depth, std::uint64_t allowance) {
  auto w = t.number(), h = t.number(), maxval = t.number();
  if (!w || !h || !maxval) return pnm_error("invalid header");
  if (*maxval == 0 || *maxval > 65535) return pnm_error("invalid maximum sample value");
  // stb_image receives the whole data and parses the header again itself; only a maxval of exactly
  // 255 takes this path.
  if (*maxval == 255) return decode_with_stb(Format::Pnm, data, allowance);
  if (!t.end_header()) return pnm_error("invalid header");
  const Layout layout = layout_for(depth, *maxval);
  auto bytes = checked_size(*w, *h, bytes_per_pixel(layout), allowance);
  if (!bytes) return std::unexpected(bytes.error());
  Bytes raster = t.rest();
  // Bytes after the raster are ignored; only a short raster is refused.
  if (raster.size() < *bytes) return pnm_error("unexpected end of file");
  auto pic = allocate_picture(*w, *h, layout, allowance);
  if (!pic) return pic;
  const std::size_t size = bytes_per_sample(layout);
  for (std::size_t k = 0; k < *bytes / size; ++k) {
    std::uint32_t v = size == 2 ? (raster[2 * k] << 8 | raster[2 * k + 1]) : raster[k];
    if (v > *maxval) return pnm_error("invalid sample");
    put(*pic, k, v, *maxval);
  }
  return pic;
}

}  // namespace

// The decoder is chosen by the second magic byte: P2 is grey and P3 is RGB in ASCII, while P5 and
// P6 are their binary forms.
base::Result<Picture> decode_pnm(Bytes data, std::uint64_t allowance) {
  if (data.size() < 2 || data[0] != 'P') return pnm_error("invalid magic number");
  Tokens t(data);
  switch (data[1]) {
    case '1': return decode_bitmap(t, false, allowance);
    case '4': return decode_bitmap(t, true, allowance);
    case '2': return decode_ascii(t, 1, allowance);
    case '3': return decode_ascii(t, 3, allowance);
    case '5':
    case '6': return decode_binary(t, data, data[1] == '5' ? 1 : 3, allowance);
    case '7': return decode_pam(t, allowance);
    default: return pnm_error("invalid magic number");
  }
}

}  // namespace bren_vale::common_tools::picture
