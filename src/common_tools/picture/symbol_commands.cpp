/*
 * Turns text into QR code or Code 39 barcode images. The get commands return base64 text, and the
 * export commands write a file and reply with its path text. QR text goes through encode_qr_text,
 * then either to SVG text or to a grey raster fed row by row to write_png_rows. Barcode text goes
 * through encode_code39 and then barcode_picture, whose PNG bytes serve both barcode commands.
 * Each export resolves the output path before encoding, so a path failure is reported ahead of any
 * encoding error.
 */
#include "common_tools/picture/symbol_commands.hpp"

#include <png.h>

#include <system_error>

#include "base/codec/base64.hpp"
#include "common_tools/picture/byte_sink.hpp"
#include "common_tools/picture/code39.hpp"
#include "common_tools/picture/output_path.hpp"
#include "common_tools/picture/png_writer.hpp"
#include "common_tools/picture/qr_code.hpp"

namespace bren_vale::common_tools::picture {

namespace {

constexpr int kSvgSize = 2048;
constexpr int kPngSize = 1024;

// base64_encode takes a string_view, so the byte vector is viewed as chars without copying.
std::string base64_of(const std::vector<std::uint8_t>& bytes) {
  return base::codec::base64_encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

base::Result<std::string> get_qrcode(const std::string& text) {
  auto qr = encode_qr_text(text);
  if (!qr) return std::unexpected(qr.error());
  return base::codec::base64_encode(qr_svg_text(*qr, kSvgSize));
}

base::Result<std::string> export_qrcode(const std::string& text) {
  auto path = picture_output_path();
  if (!path) return std::unexpected(path.error());
  auto qr = encode_qr_text(text);
  if (!qr) return std::unexpected(qr.error());
  FileSink file;
  if (!file.create(*path)) return std::unexpected(file.error());
  // One grey byte per pixel, rows packed without padding. Row y starts at y × 1024, so row 3
  // begins at byte 3072.
  const std::vector<std::uint8_t> raster = qr_grey_picture(*qr, kPngSize);
  auto written = write_png_rows({kPngSize, kPngSize, PNG_COLOR_TYPE_GRAY, 8},
                                [&](std::uint32_t y) { return raster.data() + static_cast<std::size_t>(y) * kPngSize; },
                                file);
  // A write failure takes precedence over a close failure. Whichever it is, the file is closed and
  // then removed, so no partial QR PNG is left behind; a removal error is deliberately ignored.
  if (!written || !file.close()) {
    std::string error = written ? file.error() : written.error().text;
    file.close();
    std::error_code ignored;
    std::filesystem::remove(*path, ignored);
    return base::fail(error);
  }
  return output_path_text(*path);
}

base::Result<std::string> get_barcode(const std::string& text) {
  auto modules = encode_code39(text);
  if (!modules) return std::unexpected(modules.error());
  auto png = barcode_picture(*modules);
  if (!png) return std::unexpected(png.error());
  return base64_of(*png);
}

base::Result<std::string> export_barcode(const std::string& text) {
  auto path = picture_output_path();
  if (!path) return std::unexpected(path.error());
  auto modules = encode_code39(text);
  if (!modules) return std::unexpected(modules.error());
  auto png = barcode_picture(*modules);
  if (!png) return std::unexpected(png.error());
  FileSink file;
  if (!file.create(*path)) return std::unexpected(file.error());
  // A partly written file stays.
  if (!file.write(png->data(), png->size()) || !file.close()) return std::unexpected(file.error());
  return output_path_text(*path);
}

}  // namespace bren_vale::common_tools::picture
