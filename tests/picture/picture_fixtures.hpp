#pragma once
// Small pictures of every format, built in memory by the tests themselves.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common_tools/picture/picture.hpp"

namespace bren_vale::picture::testing {

using ByteVec = std::vector<std::uint8_t>;

Picture make_picture(std::uint32_t w, std::uint32_t h, Layout layout, std::vector<std::uint8_t> pixels);
ByteVec png_of(const Picture& p);
Picture png_decoded(const std::string& base64_png);
std::string base64_of(const ByteVec& bytes);

ByteVec png_palette_2bit();  // 3 × 1, palette indices 0, 1, 2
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
ByteVec png_header_only(std::uint32_t w, std::uint32_t h);

ByteVec read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const ByteVec& bytes);

}  // namespace bren_vale::picture::testing
