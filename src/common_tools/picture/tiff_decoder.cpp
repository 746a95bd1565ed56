// TIFF through libtiff. Plain strips of 8- or 16-bit grey or RGB (with or
// without alpha) keep their layout; everything else goes through libtiff's
// RGBA conversion.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>

#include "common_tools/picture/decode.hpp"

namespace bren_vale::common_tools::picture {

namespace {

// State shared with libtiff's client callbacks: the input bytes, a read cursor, and the first
// error libtiff reported.
struct Source {
  Bytes data;
  toff_t offset = 0;
  std::string error;
};

// Copies at most size bytes from the cursor and advances it. A cursor at or past the end yields 0.
// Example: with 100 bytes, offset 90 and size 32, ten bytes are copied.
tmsize_t on_read(thandle_t h, void* out, tmsize_t size) {
  auto* src = static_cast<Source*>(h);
  if (size <= 0 || src->offset >= src->data.size()) return 0;
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), src->data.size() - src->offset);
  std::memcpy(out, src->data.data() + src->offset, n);
  src->offset += n;
  return static_cast<tmsize_t>(n);
}

// Writes always report zero bytes; the file is opened read-only.
tmsize_t on_write(thandle_t, void*, tmsize_t) { return 0; }

// SEEK_SET counts from 0, SEEK_CUR from the cursor, SEEK_END from the data size. A sum that would
// pass UINT64_MAX returns -1 rather than wrapping. A seek past the end is accepted, and later
// reads then return 0.
toff_t on_seek(thandle_t h, toff_t offset, int whence) {
  auto* src = static_cast<Source*>(h);
  toff_t base = whence == SEEK_CUR ? src->offset : whence == SEEK_END ? src->data.size() : 0;
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  src->offset = base + offset;
  return src->offset;
}

// Nothing to close: the Source belongs to decode_tiff.
int on_close(thandle_t) { return 0; }
toff_t on_size(thandle_t h) { return static_cast<Source*>(h)->data.size(); }
// Mapping is reported as unavailable, so libtiff reads through on_read.
int on_map(thandle_t, void**, toff_t*) { return 0; }
void on_unmap(thandle_t, void*, toff_t) {}

// Keeps only the first error, formatted into 512 bytes (longer texts are cut), so the earliest
// cause is the one reported.
int on_error(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
  auto* src = static_cast<Source*>(user);
  if (src->error.empty()) {
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    src->error = buf;
  }
  return 1;
}

// Warnings are dropped.
int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct Closer {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

// libtiff's captured message wins over the caller's fallback text.
std::unexpected<base::Error> tiff_error(const Source& src, std::string_view fallback) {
  return format_error(Format::Tiff, src.error.empty() ? fallback : std::string_view(src.error));
}

}  // namespace

base::Result<Picture> decode_tiff(Bytes data, std::uint64_t allowance) {
  // libtiff holds a pointer to src, and src is declared before tif, so it outlives the TIFF handle
  // closed by Closer.
  Source src{data, 0, {}};
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  if (opts == nullptr) return format_error(Format::Tiff, "out of memory");
  // A backstop for libtiff's own bookkeeping, which a smaller allowance must
  // not refuse; the buffers that the header sizes are checked below.
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts, static_cast<tmsize_t>(std::max(allowance, kAllowance)));
  TIFFOpenOptionsSetErrorHandlerExtR(opts, on_error, &src);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, on_warning, &src);
  std::unique_ptr<TIFF, Closer> tif(TIFFClientOpenExt("memory", "rm", &src, on_read, on_write, on_seek, on_close,
                                                      on_size, on_map, on_unmap, opts));
  TIFFOpenOptionsFree(opts);
  if (!tif) return tiff_error(src, "cannot open");
  std::uint32_t w = 0, h = 0;
  // These starting values matter only when a tag is absent. TIFFGetField leaves photometric at 0
  // if the file lacks it, which matches neither fast-path test.
  std::uint16_t bps = 1, spp = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h))
    return tiff_error(src, "missing picture size");
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);

  // The fast path takes grey with optional alpha or RGB with optional alpha. spp - 1 then indexes
  // the layout tables.
  bool grey = photometric == PHOTOMETRIC_MINISBLACK && (spp == 1 || spp == 2);
  bool rgb = photometric == PHOTOMETRIC_RGB && (spp == 3 || spp == 4);
  if ((grey || rgb) && (bps == 8 || bps == 16) && planar == PLANARCONFIG_CONTIG && format == SAMPLEFORMAT_UINT &&
      !TIFFIsTiled(tif.get())) {
    static constexpr Layout k8[] = {Layout::L8, Layout::La8, Layout::Rgb8, Layout::Rgba8};
    static constexpr Layout k16[] = {Layout::L16, Layout::La16, Layout::Rgb16, Layout::Rgba16};
    // Pixels hold exactly w × h × bytes_per_pixel of the chosen layout, one packed row after
    // another.
    auto pic = allocate_picture(w, h, bps == 16 ? k16[spp - 1] : k8[spp - 1], allowance);
    if (!pic) return pic;
    const std::size_t stride = static_cast<std::size_t>(w) * bytes_per_pixel(pic->layout);
    // A scanline must be exactly one picture row, so TIFFReadScanline fills no more than that row.
    // Example: width 100 as Rgb16 needs 600 bytes; extra samples change libtiff's size and are
    // refused.
    if (static_cast<std::size_t>(TIFFScanlineSize64(tif.get())) != stride) return tiff_error(src, "unexpected row size");
    for (std::uint32_t y = 0; y < h; ++y) {
      std::uint8_t* row = pic->pixels.data() + stride * y;
      // Rows are read top to bottom, in the order scanline reading of compressed strips needs.
      if (TIFFReadScanline(tif.get(), row, y, 0) < 0) return tiff_error(src, "cannot read row");
      // 16-bit samples come back in host order and are rewritten high byte first, so 0xABCD
      // becomes 0xAB, 0xCD.
      if (bps == 16)
        for (std::size_t i = 0; i + 1 < stride; i += 2) {
          std::uint16_t v;
          std::memcpy(&v, row + i, 2);
          row[i] = static_cast<std::uint8_t>(v >> 8);
          row[i + 1] = static_cast<std::uint8_t>(v);
        }
    }
    return pic;
  }

  // The conversion decodes a whole strip or tile (one per plane, up to four)
  // into a buffer of libtiff's own, whose size the header sets apart from the
  // picture's: a tile may be far larger than the picture, a pixel may claim
  // thousands of samples.
  const std::uint64_t chunk = TIFFIsTiled(tif.get()) ? TIFFTileSize64(tif.get()) : TIFFStripSize64(tif.get());
  // Separate planes may each hold a chunk, so four are allowed for. A 64 MiB strip with separate
  // planes is checked as 256 MiB.
  if (!checked_size(chunk, planar == PLANARCONFIG_SEPARATE ? 4 : 1, 1, allowance))
    return std::unexpected(std::string(kInsufficientMemory));
  // The conversion path always yields Rgba8, whatever the source had.
  auto pic = allocate_picture(w, h, Layout::Rgba8, allowance);
  if (!pic) return pic;
  char message[1024] = {};
  // TIFFRGBAImageOK writes the reason into message when libtiff cannot convert this file.
  if (!TIFFRGBAImageOK(tif.get(), message)) return format_error(Format::Tiff, message);
  // ORIENTATION_TOPLEFT puts the top row first in memory; the final 0 lets the conversion carry on
  // past a bad strip.
  if (!TIFFReadRGBAImageOriented(tif.get(), w, h, reinterpret_cast<std::uint32_t*>(pic->pixels.data()),
                                 ORIENTATION_TOPLEFT, 0))
    return tiff_error(src, "cannot read picture");
  // The packed ABGR words become R, G, B, A bytes.
  for (std::size_t i = 0; i + 3 < pic->pixels.size(); i += 4) {
    // Each word is read whole before its four bytes are overwritten in place, so the conversion
    // needs no second buffer.
    std::uint32_t v;
    std::memcpy(&v, pic->pixels.data() + i, 4);
    pic->pixels[i] = static_cast<std::uint8_t>(TIFFGetR(v));
    pic->pixels[i + 1] = static_cast<std::uint8_t>(TIFFGetG(v));
    pic->pixels[i + 2] = static_cast<std::uint8_t>(TIFFGetB(v));
    pic->pixels[i + 3] = static_cast<std::uint8_t>(TIFFGetA(v));
  }
  return pic;
}

}  // namespace bren_vale::common_tools::picture
