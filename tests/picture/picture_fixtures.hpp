#pragma once
// Small pictures of every format, built in memory by the tests themselves.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common_tools/picture/picture.hpp"

namespace bren_vale::common_tools::picture::testing {

using ByteVec = std::vector<std::uint8_t>;

Picture make_picture(std::uint32_t w, std::uint32_t h, Layout layout, std::vector<std::uint8_t> pixels);
ByteVec png_of(const Picture& p);
Picture png_decoded(const std::string& base64_png);
std::string base64_of(const ByteVec& bytes);

ByteVec png_palette_2bit();  // 3 × 1, palette indices 0, 1, 2
// 2 × 1 with a tRNS chunk that makes the first pixel (all samples zero, or
// palette entry 0 of (10, 20, 30)) transparent; the second pixel has every
// sample at its maximum (palette entry 1 of (40, 50, 60)).
ByteVec png_with_trns(int colour_type, int depth);
ByteVec jpeg_grey(std::uint32_t w, std::uint32_t h);
ByteVec gif_with_transparency();  // 3 × 2
ByteVec webp_lossless(const Picture& rgba);
ByteVec tiff_rgb16(const Picture& rgb16);
ByteVec exr_rgb(bool alpha);
ByteVec bmp_rgb24();   // 2 × 2
ByteVec tga_rgb24();   // 2 × 2
ByteVec hdr_rgbe();    // 2 × 1
ByteVec qoi_rgba(const Picture& rgba);
ByteVec ico_with_png(const Picture& rgba);
ByteVec ico_with_bmp32();  // 2 × 2
ByteVec dds_argb32();      // 2 × 2
ByteVec dds_dxt1();        // 4 × 4, one block
ByteVec farbfeld(const Picture& rgba16);
ByteVec text_bytes(const std::string& s);
// A PNG whose header claims width × height RGBA pixels, with no pixel data.
ByteVec png_header_only(std::uint32_t w, std::uint32_t h, bool interlaced = false);

// Hostile headers: each claims a picture (or a library buffer) far larger than
// the bytes that follow it.
ByteVec ico_of(const ByteVec& entry, std::uint8_t w, std::uint8_t h);  // one directory entry
ByteVec jpeg_claiming(std::uint16_t w, std::uint16_t h);  // an 8 × 8 JPEG with its frame header changed
ByteVec gif_claiming(std::uint16_t w, std::uint16_t h);   // the logical screen of a 3 × 2 GIF changed
ByteVec webp_lossless_claiming(std::uint32_t w, std::uint32_t h);  // 1 ≤ w, h ≤ 16384, with alpha
ByteVec webp_animation_canvas(std::uint32_t w, std::uint32_t h);   // a 1 × 1 frame on a w × h canvas
struct TiffField {
  std::uint16_t tag;
  std::uint32_t value;
};
// A little-endian TIFF with these fields (as LONG) and the given strip or tile
// data; the strip or tile offset field, when present, points at the data.
ByteVec tiff_of(std::vector<TiffField> fields, const ByteVec& data);
ByteVec exr_window(std::int32_t max_x, std::int32_t max_y);  // a 2 × 2 RGB OpenEXR with its data window changed
ByteVec exr_attribute_claiming(std::int32_t size);  // a string attribute of that size ahead of the others
ByteVec bmp_claiming(std::int32_t w, std::int32_t h);
ByteVec tga_claiming(std::uint16_t w, std::uint16_t h);
ByteVec qoi_claiming(std::uint32_t w, std::uint32_t h);
ByteVec farbfeld_claiming(std::uint32_t w, std::uint32_t h);
ByteVec dds_claiming(std::uint32_t w, std::uint32_t h, bool dxt1);
ByteVec dib_claiming(std::int32_t w, std::int32_t h2);  // an ICO bitmap entry, h2 counting the mask rows

ByteVec read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const ByteVec& bytes);

}  // namespace bren_vale::common_tools::picture::testing
