/*
 * Builds the byte inputs the picture tests feed to the decoders and to both commands, and converts
 * between Picture, PNG bytes, base64 and files. Some inputs come from the real encoder libraries
 * (libpng, libjpeg, giflib, libwebp, libtiff, OpenEXR, qoi), which write to memory or, for libtiff
 * and OpenEXR, to a temporary file that is read back. Others are written byte by byte with the
 * little- and big-endian helpers. The claiming builders reuse a small valid file or a bare header
 * and overwrite only its size fields, so decoders meet a plausible file whose declared size is far
 * beyond its data.
 */
#include "picture/picture_fixtures.hpp"

#include <gif_lib.h>
#include <ImfRgbaFile.h>
#include <png.h>
#include <qoi.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "base/codec/base64.hpp"
#include "common_tools/picture/byte_sink.hpp"
#include "common_tools/picture/decode.hpp"
#include "common_tools/picture/png_writer.hpp"
#include "support/files.hpp"

namespace bren_vale::common_tools::picture::testing {

namespace fs = std::filesystem;

Picture make_picture(std::uint32_t w, std::uint32_t h, Layout layout, std::vector<std::uint8_t> pixels) {
  Picture p;
  p.width = w;
  p.height = h;
  p.layout = layout;
  p.pixels = std::move(pixels);
  return p;
}

// An empty vector means the project's PNG writer reported failure.
ByteVec png_of(const Picture& p) {
  MemorySink sink;
  if (!write_png(p, sink)) return {};
  return sink.bytes;
}

// Any failure, whether base64 or PNG, yields a default Picture, so the caller's field comparisons
// report the mismatch.
Picture png_decoded(const std::string& base64_png) {
  auto bytes = base::codec::base64_decode(base64_png);
  if (!bytes) return {};
  auto p = decode_png(ByteVec(bytes->begin(), bytes->end()));
  return p ? *p : Picture{};
}

std::string base64_of(const ByteVec& bytes) {
  return base::codec::base64_encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

ByteVec read_file(const fs::path& path) {
  const std::string bytes = brenvale_test::read_file(path);
  return ByteVec(bytes.begin(), bytes.end());
}

// Binary mode keeps bytes such as 0x0a unchanged; the temporary stream is flushed and closed at
// the end of the statement.
void write_file(const fs::path& path, const ByteVec& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// One byte per char. Because it takes a std::string, a literal passed straight in ends at its
// first NUL.
ByteVec text_bytes(const std::string& s) { return ByteVec(s.begin(), s.end()); }

namespace {

// The put helpers append values, while the set helpers below overwrite bytes in place and need at
// + 1 or at + 3 to lie inside v.
void put_le16(ByteVec& v, std::uint32_t x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void put_le32(ByteVec& v, std::uint32_t x) {
  put_le16(v, x & 0xffff);
  put_le16(v, x >> 16);
}
// Most significant byte first: 0x00010000 appends 0, 1, 0, 0.
void put_be32(ByteVec& v, std::uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
}
void set_le16(ByteVec& v, std::size_t at, std::uint32_t x) {
  v[at] = static_cast<std::uint8_t>(x);
  v[at + 1] = static_cast<std::uint8_t>(x >> 8);
}
void set_le32(ByteVec& v, std::size_t at, std::uint32_t x) {
  set_le16(v, at, x & 0xffff);
  set_le16(v, at + 2, x >> 16);
}
void set_be16(ByteVec& v, std::size_t at, std::uint32_t x) {
  v[at] = static_cast<std::uint8_t>(x >> 8);
  v[at + 1] = static_cast<std::uint8_t>(x);
}
// Returns the offset of the first match, or v.size() when there is none.
std::size_t offset_of(const ByteVec& v, std::string_view what) {
  auto it = std::search(v.begin(), v.end(), what.begin(), what.end(),
                        [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
  return static_cast<std::size_t>(it - v.begin());
}

// libpng write callback: the io pointer is the ByteVec given to png_set_write_fn. Flushing has
// nothing to do for memory.
void on_png_write(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<ByteVec*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void on_png_flush(png_structp) {}

// Bitwise reflected CRC-32 as PNG chunks use it. The value 0u - (c & 1) is all ones only when the
// low bit is set, so the polynomial is XORed in just then.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xffffffffu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
  }
  return ~c;
}

}  // namespace

ByteVec png_palette_2bit() {
  ByteVec out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, on_png_write, on_png_flush);
  png_set_IHDR(png, info, 3, 1, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_color palette[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  png_set_PLTE(png, info, palette, 3);
  png_write_info(png, info);
  // Reading two bits at a time from the top gives 00, 01, 10, then two bits of padding.
  png_byte row[1] = {0b00011000};  // indices 0, 1, 2
  png_write_row(png, row);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A 2 x 1 picture: the first pixel is all zero bits, and the second has every bit set, or is
// palette index 1. The tRNS chunk marks palette index 0, or the all-zero colour, as transparent.
ByteVec png_with_trns(int colour_type, int depth) {
  ByteVec out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, on_png_write, on_png_flush);
  png_set_IHDR(png, info, 2, 1, depth, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_color palette[2] = {{10, 20, 30}, {40, 50, 60}};
  png_byte alpha[1] = {0};
  png_color_16 zero{};
  if (colour_type == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, palette, 2);
    png_set_tRNS(png, info, alpha, 1, nullptr);
  } else {
    png_set_tRNS(png, info, nullptr, 0, &zero);
  }
  png_write_info(png, info);
  // Bits per pixel: RGB at depth 16 gives 48, so the row is (96 + 7) / 8 = 12 bytes. Grey at depth
  // 2 gives 2 bits and a one-byte row.
  const int samples = colour_type == PNG_COLOR_TYPE_RGB ? 3 : 1;
  const std::size_t bits = static_cast<std::size_t>(samples) * depth;
  ByteVec row((2 * bits + 7) / 8, 0);
  if (colour_type == PNG_COLOR_TYPE_PALETTE) {
    // Writes index 1 into the second pixel. For depth 2, bits is 2, so this sets byte 0 at shift 8
    // - 2 - 2 = 4, giving 0b00010000.
    row[bits / 8] |= static_cast<std::uint8_t>(1 << (8 - bits % 8 - depth));
  } else {
    // The second pixel: every bit set.
    for (std::size_t b = bits; b < 2 * bits; ++b) row[b / 8] |= static_cast<std::uint8_t>(0x80 >> (b % 8));
  }
  png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Mid-grey (128) greyscale JPEG in memory. in_color_space is set before jpeg_set_defaults, which
// reads it. The buffer libjpeg allocates for the memory destination is released with free.
ByteVec jpeg_grey(std::uint32_t w, std::uint32_t h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(w, 128);
  // next_scanline moves forward by one with each row written, so the same row buffer is sent h
  // times.
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  ByteVec out(mem, mem + size);
  std::free(mem);
  return out;
}

// A 3 x 2 GIF with four map colours and index 3 transparent, written in the GIF89 version that the
// graphics control extension belongs to.
ByteVec gif_with_transparency() {
  ByteVec out;
  int err = 0;
  GifFileType* gif = EGifOpen(
      &out,
      [](GifFileType* g, const GifByteType* d, int n) {
        auto* o = static_cast<ByteVec*>(g->UserData);
        o->insert(o->end(), d, d + n);
        return n;
      },
      &err);
  GifColorType colours[4] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {0, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 3, 2, 2, 0, map);
  GraphicsControlBlock gcb{};
  gcb.TransparentColor = 3;
  GifByteType ext[4];
  std::size_t len = EGifGCBToExtension(&gcb, ext);
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
  EGifPutImageDesc(gif, 0, 0, 3, 2, false, nullptr);
  GifPixelType rows[2][3] = {{0, 1, 2}, {3, 2, 1}};
  EGifPutLine(gif, rows[0], 3);
  EGifPutLine(gif, rows[1], 3);
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

// The stride is width * 4 bytes of RGBA. libwebp allocates the output, which is freed with
// WebPFree after copying.
ByteVec webp_lossless(const Picture& rgba) {
  std::uint8_t* out = nullptr;
  std::size_t n = WebPEncodeLosslessRGBA(rgba.pixels.data(), static_cast<int>(rgba.width),
                                         static_cast<int>(rgba.height), static_cast<int>(rgba.width * 4), &out);
  ByteVec v(out, out + n);
  WebPFree(out);
  return v;
}

ByteVec tiff_rgb16(const Picture& p) {
  // libtiff writes to a named file only.
  const brenvale_test::TempFolder folder("fixture");
  const fs::path path = folder.path() / "rgb16.tif";
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, p.width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, p.height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
  // Picture holds each 16-bit sample high byte first, so each pair is rebuilt into a native value:
  // bytes 250, 251 become 0xFAFB.
  for (std::uint32_t y = 0; y < p.height; ++y) {
    std::vector<std::uint16_t> row(p.width * 3);
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::uint8_t* s = p.pixels.data() + (y * p.width * 3 + i) * 2;
      row[i] = static_cast<std::uint16_t>(s[0] << 8 | s[1]);
    }
    TIFFWriteScanline(t, row.data(), y, 0);
  }
  TIFFClose(t);
  // Read back before the TempFolder is destroyed on return.
  return read_file(path);
}

ByteVec exr_rgb(bool alpha) {
  // So does this OpenEXR interface.
  const brenvale_test::TempFolder folder("fixture");
  const fs::path path = folder.path() / (alpha ? "rgba.exr" : "rgb.exr");
  {
    // Four pixels for a 2 x 2 picture, one of them above 1.0 and one with alpha 0.5.
    Imf::Rgba px[4] = {{0.5f, 0.25f, 1.0f, 1.0f}, {0, 0, 0, 1}, {1, 1, 1, 0.5f}, {2, 3, 4, 1}};
    Imf::RgbaOutputFile file(path.c_str(), 2, 2, alpha ? Imf::WRITE_RGBA : Imf::WRITE_RGB);
    // A step of 1 pixel across and 2 pixels down a row of the px array.
    file.setFrameBuffer(px, 1, 2);
    file.writePixels(2);
  }
  return read_file(path);
}

// A 14-byte file header plus a 40-byte info header make 54. Sixteen pixel bytes follow, for a file
// size of 70. Width lands at offset 18 and height at 22, where bmp_claiming writes.
ByteVec bmp_rgb24() {
  ByteVec v = {'B', 'M'};
  put_le32(v, 54 + 16);
  put_le32(v, 0);
  put_le32(v, 54);
  put_le32(v, 40);
  put_le32(v, 2);
  put_le32(v, 2);
  put_le16(v, 1);
  put_le16(v, 24);
  for (int i = 0; i < 6; ++i) put_le32(v, 0);
  // Bottom row first, BGR, rows padded to four bytes.
  ByteVec rows = {3, 2, 1, 6, 5, 4, 0, 0, 9, 8, 7, 12, 11, 10, 0, 0};
  v.insert(v.end(), rows.begin(), rows.end());
  return v;
}

// A 12-byte header start, then width at offset 12 and height at 14 (the offsets tga_claiming
// overwrites), then 24 bits per pixel and the descriptor.
ByteVec tga_rgb24() {
  ByteVec v = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put_le16(v, 2);
  put_le16(v, 2);
  v.push_back(24);
  v.push_back(0x20);  // top row first
  ByteVec px = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10};
  v.insert(v.end(), px.begin(), px.end());
  return v;
}

// The Radiance header followed by two flat RGBE pixels, with no run-length encoding.
ByteVec hdr_rgbe() {
  std::string head = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 2\n";
  ByteVec v(head.begin(), head.end());
  ByteVec px = {128, 64, 32, 129, 0, 0, 0, 0};
  v.insert(v.end(), px.begin(), px.end());
  return v;
}

// Four channels of 8-bit RGBA. qoi_encode allocates with malloc, so the buffer is released with
// free after copying.
ByteVec qoi_rgba(const Picture& p) {
  qoi_desc d{p.width, p.height, 4, QOI_SRGB};
  int n = 0;
  void* out = qoi_encode(p.pixels.data(), &d, &n);
  ByteVec v(static_cast<std::uint8_t*>(out), static_cast<std::uint8_t*>(out) + n);
  std::free(out);
  return v;
}

// A 6-byte directory header with one image, then a 16-byte entry whose data offset of 22 (6 + 16)
// points just past it. The caller gives the width and height bytes, and the hostile cases pass 0.
ByteVec ico_of(const ByteVec& entry, std::uint8_t w, std::uint8_t h) {
  ByteVec v;
  put_le16(v, 0);
  put_le16(v, 1);
  put_le16(v, 1);
  v.insert(v.end(), {w, h, 0, 0});
  put_le16(v, 1);
  put_le16(v, 32);
  put_le32(v, static_cast<std::uint32_t>(entry.size()));
  put_le32(v, 22);
  v.insert(v.end(), entry.begin(), entry.end());
  return v;
}

ByteVec ico_with_png(const Picture& p) {
  return ico_of(png_of(p), static_cast<std::uint8_t>(p.width), static_cast<std::uint8_t>(p.height));
}

// Mask rows are 1 bit per pixel, padded to four bytes, so two rows make the 8 mask bytes appended
// below.
ByteVec ico_with_bmp32() {
  ByteVec dib;
  put_le32(dib, 40);
  put_le32(dib, 2);
  put_le32(dib, 4);  // colour rows and mask rows
  put_le16(dib, 1);
  put_le16(dib, 32);
  for (int i = 0; i < 6; ++i) put_le32(dib, 0);
  // Bottom row first, BGRA.
  ByteVec rows = {3, 2, 1, 255, 6, 5, 4, 128, 9, 8, 7, 0, 12, 11, 10, 255};
  dib.insert(dib.end(), rows.begin(), rows.end());
  dib.insert(dib.end(), 8, 0);  // the mask, unused when alpha is present
  return ico_of(dib, 2, 2);
}

namespace {

// The magic followed by a 124-byte header, so pixel data starts at 128. Height comes before width,
// and the pixel-format block (size 32, flags, fourcc, bit count, four masks) starts at file offset
// 76.
ByteVec dds_header(std::uint32_t w, std::uint32_t h, std::uint32_t pf_flags, std::uint32_t fourcc,
                   std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  ByteVec v = {'D', 'D', 'S', ' '};
  put_le32(v, 124);
  put_le32(v, 0x100f);
  put_le32(v, h);
  put_le32(v, w);
  put_le32(v, 0);
  put_le32(v, 0);
  put_le32(v, 1);
  for (int i = 0; i < 11; ++i) put_le32(v, 0);
  put_le32(v, 32);
  put_le32(v, pf_flags);
  put_le32(v, fourcc);
  put_le32(v, bits);
  put_le32(v, r);
  put_le32(v, g);
  put_le32(v, b);
  put_le32(v, a);
  put_le32(v, 0x1000);
  for (int i = 0; i < 4; ++i) put_le32(v, 0);
  return v;
}

}  // namespace

ByteVec dds_argb32() {
  // rgba_2x2 stored with these masks.
  ByteVec v = dds_header(2, 2, 0x41, 0, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000);
  // B, G, R, A in memory order.
  ByteVec px = {3, 2, 1, 255, 6, 5, 4, 128, 9, 8, 7, 0, 12, 11, 10, 255};
  v.insert(v.end(), px.begin(), px.end());
  return v;
}

// The same two header forms as the fixtures, with no pixel data at all.
ByteVec dds_claiming(std::uint32_t w, std::uint32_t h, bool dxt1) {
  return dxt1 ? dds_header(w, h, 0x4, 0x31545844, 0, 0, 0, 0, 0)
              : dds_header(w, h, 0x41, 0, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000);
}

ByteVec dds_dxt1() {
  ByteVec v = dds_header(4, 4, 0x4, 0x31545844, 0, 0, 0, 0, 0);
  // colour 0 white, colour 1 black, every pixel index 0 except pixel 0, index 1.
  ByteVec block = {0xff, 0xff, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
  v.insert(v.end(), block.begin(), block.end());
  return v;
}

// Picture's 16-bit samples are already high byte first, as farbfeld stores them, so they are
// copied as they are.
ByteVec farbfeld(const Picture& p) {
  ByteVec v = text_bytes("farbfeld");
  put_be32(v, p.width);
  put_be32(v, p.height);
  v.insert(v.end(), p.pixels.begin(), p.pixels.end());
  return v;
}

// Colour fields are fixed, so only width, height and the interlace byte vary. The chunk CRC covers
// the type and data but not the length, which is why chunk marks the position after the length.
ByteVec png_header_only(std::uint32_t w, std::uint32_t h, bool interlaced) {
  ByteVec v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  put_be32(v, 13);
  std::size_t chunk = v.size();
  v.insert(v.end(), {'I', 'H', 'D', 'R'});
  put_be32(v, w);
  put_be32(v, h);
  v.insert(v.end(), {8, 6, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
  // The CRC is over 17 bytes: "IHDR" plus its 13 data bytes.
  put_be32(v, crc32(v.data() + chunk, v.size() - chunk));
  // An empty data chunk and the end chunk, so that the header is read through.
  for (const char* name : {"IDAT", "IEND"}) {
    put_be32(v, 0);
    chunk = v.size();
    v.insert(v.end(), name, name + 4);
    put_be32(v, crc32(v.data() + chunk, 4));
  }
  return v;
}

ByteVec jpeg_claiming(std::uint16_t w, std::uint16_t h) {
  ByteVec v = jpeg_grey(8, 8);
  // The baseline frame header: marker, length, precision, height, width.
  std::size_t sof = offset_of(v, "\xff\xc0");
  set_be16(v, sof + 5, h);
  set_be16(v, sof + 7, w);
  return v;
}

// Only the logical screen size at offsets 6 and 8 changes; the image descriptor stays 3 x 2.
ByteVec gif_claiming(std::uint16_t w, std::uint16_t h) {
  ByteVec v = gif_with_transparency();
  set_le16(v, 6, w);
  set_le16(v, 8, h);
  return v;
}

ByteVec webp_lossless_claiming(std::uint32_t w, std::uint32_t h) {
  ByteVec v = webp_lossless(make_picture(1, 1, Layout::Rgba8, {1, 2, 3, 4}));
  // After RIFF, WEBP and the VP8L chunk header: the signature byte, then 14
  // bits of width - 1, 14 of height - 1 and the alpha bit.
  set_le32(v, 21, ((w - 1) & 0x3fff) | ((h - 1) & 0x3fff) << 14 | 1u << 28);
  return v;
}

// The canvas is stored as 24-bit width - 1 and height - 1, so 65536 becomes 65535. One 1 x 1 frame
// is copied from a still lossless file.
ByteVec webp_animation_canvas(std::uint32_t w, std::uint32_t h) {
  ByteVec still = webp_lossless(make_picture(1, 1, Layout::Rgba8, {1, 2, 3, 4}));
  ByteVec frame(still.begin() + 12, still.end());  // the VP8L chunk
  ByteVec body = text_bytes("WEBPVP8X");
  // The VP8X payload is 10 bytes: 4 flag bytes, then 3 bytes each for the canvas width and height.
  put_le32(body, 10);
  body.insert(body.end(), {0x12, 0, 0, 0});  // animation and alpha
  for (std::uint32_t x : {w - 1, h - 1})
    for (int k = 0; k < 3; ++k) body.push_back(static_cast<std::uint8_t>(x >> (8 * k)));
  ByteVec anim = text_bytes("ANIM");
  put_le32(anim, 6);
  anim.insert(anim.end(), 6, 0);
  body.insert(body.end(), anim.begin(), anim.end());
  ByteVec anmf = text_bytes("ANMF");
  // The ANMF payload is the 16-byte frame header plus the VP8L chunk.
  put_le32(anmf, static_cast<std::uint32_t>(16 + frame.size()));
  anmf.insert(anmf.end(), 16, 0);  // at 0, 0, 1 × 1, no duration, no flags
  anmf.insert(anmf.end(), frame.begin(), frame.end());
  body.insert(body.end(), anmf.begin(), anmf.end());
  ByteVec v = text_bytes("RIFF");
  put_le32(v, static_cast<std::uint32_t>(body.size()));
  v.insert(v.end(), body.begin(), body.end());
  return v;
}

// Tags are sorted into the ascending order a TIFF directory requires, and each field is written as
// a single LONG. Data goes after the 8-byte header, 2-byte count, 12 bytes per entry and 4-byte
// next-directory offset: nine fields put it at 8 + 2 + 108 + 4 = 122.
ByteVec tiff_of(std::vector<TiffField> fields, const ByteVec& data) {
  std::sort(fields.begin(), fields.end(), [](const TiffField& a, const TiffField& b) { return a.tag < b.tag; });
  const auto data_at = static_cast<std::uint32_t>(8 + 2 + 12 * fields.size() + 4);
  ByteVec v = {'I', 'I', 42, 0};
  put_le32(v, 8);
  put_le16(v, static_cast<std::uint32_t>(fields.size()));
  for (const TiffField& f : fields) {
    put_le16(v, f.tag);
    put_le16(v, 4);  // LONG
    put_le32(v, 1);
    put_le32(v, f.tag == TIFFTAG_STRIPOFFSETS || f.tag == TIFFTAG_TILEOFFSETS ? data_at : f.value);
  }
  put_le32(v, 0);
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

ByteVec exr_window(std::int32_t max_x, std::int32_t max_y) {
  ByteVec v = exr_rgb(false);
  // Skips the attribute name, the type and the 4-byte size. box2i holds four int32 values (xMin,
  // yMin, xMax, yMax), so the maxima sit at +8 and +12.
  std::size_t at = offset_of(v, std::string_view("dataWindow\0box2i\0", 17)) + 17 + 4;
  set_le32(v, at + 8, static_cast<std::uint32_t>(max_x));
  set_le32(v, at + 12, static_cast<std::uint32_t>(max_y));
  return v;
}

// Keeps only the first 8 bytes, then adds one string attribute whose size field claims size bytes
// while only two follow.
ByteVec exr_attribute_claiming(std::int32_t size) {
  ByteVec v = exr_rgb(false);
  v.resize(8);  // magic number and version
  const std::string_view attr("comment\0string\0", 15);
  v.insert(v.end(), attr.begin(), attr.end());
  put_le32(v, static_cast<std::uint32_t>(size));
  v.insert(v.end(), {'a', 'b'});
  return v;
}

ByteVec bmp_claiming(std::int32_t w, std::int32_t h) {
  ByteVec v = bmp_rgb24();
  set_le32(v, 18, static_cast<std::uint32_t>(w));
  set_le32(v, 22, static_cast<std::uint32_t>(h));
  return v;
}

ByteVec tga_claiming(std::uint16_t w, std::uint16_t h) {
  ByteVec v = tga_rgb24();
  set_le16(v, 12, w);
  set_le16(v, 14, h);
  return v;
}

ByteVec qoi_claiming(std::uint32_t w, std::uint32_t h) {
  ByteVec v = text_bytes("qoif");
  put_be32(v, w);
  put_be32(v, h);
  v.insert(v.end(), {4, 0, 0, 0, 0, 0, 0, 0, 0, 1});  // channels, colour space, the end marker
  return v;
}

ByteVec farbfeld_claiming(std::uint32_t w, std::uint32_t h) {
  ByteVec v = text_bytes("farbfeld");
  put_be32(v, w);
  put_be32(v, h);
  return v;
}

// Only the 40-byte info header, with no pixel rows. h2 is the bitmap height, which in an icon
// counts both colour rows and mask rows.
ByteVec dib_claiming(std::int32_t w, std::int32_t h2) {
  ByteVec dib;
  put_le32(dib, 40);
  put_le32(dib, static_cast<std::uint32_t>(w));
  put_le32(dib, static_cast<std::uint32_t>(h2));
  put_le16(dib, 1);
  put_le16(dib, 32);
  for (int i = 0; i < 6; ++i) put_le32(dib, 0);
  return dib;
}

}  // namespace bren_vale::common_tools::picture::testing
