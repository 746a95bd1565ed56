/*
 * Maps each Format to its display name and picks a Format either from a file name's extension or
 * from the first bytes of the data. Both lookups scan constant tables in order and return nothing
 * when no row matches. The extension is lowered to ASCII lower case before it is compared;
 * signatures are compared byte for byte against at most the first 16 bytes.
 */
#include "common_tools/picture/formats.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "base/codec/utf8.hpp"

namespace bren_vale::common_tools::picture {

std::string_view format_name(Format format) {
  switch (format) {
    case Format::Png: return "Png";
    case Format::Jpeg: return "Jpeg";
    case Format::Gif: return "Gif";
    case Format::WebP: return "WebP";
    case Format::Pnm: return "Pnm";
    case Format::Tiff: return "Tiff";
    case Format::Tga: return "Tga";
    case Format::Dds: return "Dds";
    case Format::Bmp: return "Bmp";
    case Format::Ico: return "Ico";
    case Format::Hdr: return "Hdr";
    case Format::OpenExr: return "OpenExr";
    case Format::Farbfeld: return "Farbfeld";
    case Format::Avif: return "Avif";
    case Format::Qoi: return "Qoi";
  }
  // Reached only for a value outside the enumeration.
  return "";
}

namespace {

struct Extension {
  std::string_view text;
  Format format;
};

// Keys are lower case because format_from_extension lowers the extension before it compares.
constexpr std::array<Extension, 21> kExtensions{{
    {"png", Format::Png},   {"jpg", Format::Jpeg},     {"jpeg", Format::Jpeg},         {"gif", Format::Gif},
    {"webp", Format::WebP}, {"pbm", Format::Pnm},      {"pam", Format::Pnm},           {"ppm", Format::Pnm},
    {"pgm", Format::Pnm},   {"tif", Format::Tiff},     {"tiff", Format::Tiff},         {"tga", Format::Tga},
    {"dds", Format::Dds},   {"bmp", Format::Bmp},      {"ico", Format::Ico},           {"hdr", Format::Hdr},
    {"exr", Format::OpenExr}, {"ff", Format::Farbfeld}, {"farbfeld", Format::Farbfeld}, {"avif", Format::Avif},
    {"qoi", Format::Qoi},
}};

struct Signature {
  std::string_view bytes;
  Format format;
};

using namespace std::string_view_literals;

// Order matters, because format_from_signature takes the first row that matches. The longest row,
// at twelve bytes, fits within the 16 bytes it looks at. Any data that starts with "RIFF" is taken
// as WebP with no further check.
const std::array<Signature, 23> kSignatures{{
    {"\x89PNG\r\n\x1a\n"sv, Format::Png},
    {"\xff\xd8\xff"sv, Format::Jpeg},
    {"GIF89a"sv, Format::Gif},
    {"GIF87a"sv, Format::Gif},
    {"RIFF"sv, Format::WebP},
    {"MM\x00\x2a"sv, Format::Tiff},
    {"II\x2a\x00"sv, Format::Tiff},
    {"DDS "sv, Format::Dds},
    {"BM"sv, Format::Bmp},
    {"\x00\x00\x01\x00"sv, Format::Ico},
    {"#?RADIANCE"sv, Format::Hdr},
    {"P1"sv, Format::Pnm},
    {"P2"sv, Format::Pnm},
    {"P3"sv, Format::Pnm},
    {"P4"sv, Format::Pnm},
    {"P5"sv, Format::Pnm},
    {"P6"sv, Format::Pnm},
    {"P7"sv, Format::Pnm},
    {"farbfeld"sv, Format::Farbfeld},
    {"\x00\x00\x00\x20" "ftypavif"sv, Format::Avif},
    {"\x00\x00\x00\x1c" "ftypavif"sv, Format::Avif},
    {"\x76\x2f\x31\x01"sv, Format::OpenExr},
    {"qoif"sv, Format::Qoi},
}};

}  // namespace

std::optional<Format> format_from_extension(const std::filesystem::path& path) {
  const std::string name = path.filename().native();
  // The last dot, so "a.tar.gz" gives "gz".
  std::size_t dot = name.rfind('.');
  // A name whose only dot is its first character has no extension.
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  std::string ext = name.substr(dot + 1);
  // An extension that is not valid UTF-8 matches nothing.
  if (!base::codec::check_utf8(ext)) return std::nullopt;
  // Only A to Z are lowered, so "PNG" and "Png" both give "png"; every other byte stays as it is.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  for (const auto& e : kExtensions)
    if (e.text == ext) return e.format;
  return std::nullopt;
}

std::optional<Format> format_from_signature(std::span<const std::uint8_t> bytes) {
  // With fewer than 16 bytes the view is shorter, so a signature longer than the data never
  // matches, and empty data matches no row.
  std::string_view head(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 16));
  for (const auto& s : kSignatures)
    if (head.starts_with(s.bytes)) return s.format;
  return std::nullopt;
}

}  // namespace bren_vale::common_tools::picture
