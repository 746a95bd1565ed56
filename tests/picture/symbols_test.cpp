/*
 * Tests the QR code and Code 39 symbol commands: the geometry and error-correction level chosen
 * for QR codes, their SVG reply and exported PNG files, the Code 39 module sequence and its PNG
 * picture, and a PNG writer that repeats one compressed row. Exported files land in the folder
 * given by the HomeFolder fixture, and files() is used to count what was written there. scan()
 * reads pictures back through the zbarimg command, so the scanning checks run only where
 * have_zbarimg() finds it.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <sstream>

#include "base/codec/base64.hpp"
#include "common_tools/picture/code39.hpp"
#include "common_tools/picture/decode.hpp"
#include "common_tools/picture/png_writer.hpp"
#include "common_tools/picture/qr_code.hpp"
#include "common_tools/picture/symbol_commands.hpp"
#include "picture/home_folder.hpp"
#include "picture/picture_fixtures.hpp"

namespace bren_vale::common_tools::picture::testing {
namespace {

namespace fs = std::filesystem;
using Ecc = qrcodegen::QrCode::Ecc;

// The first line that zbarimg reads from a picture file; empty when it finds
// no symbol or is not installed.
std::string scan(const fs::path& file) {
  // The path goes inside single quotes for the shell, and the flags ask for the bare decoded text.
  // Errors go to /dev/null, so a missing command simply yields empty output.
  std::string command = "zbarimg -q --raw '" + file.string() + "' 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return {};
  std::string out;
  // Reading stops at the first newline or EOF, so only the first symbol's text comes back, without
  // its line ending.
  for (int c; (c = std::fgetc(p)) != EOF && c != '\n';) out.push_back(static_cast<char>(c));
  pclose(p);
  return out;
}

// command -v succeeds only when the shell finds zbarimg, and std::system passes that exit status
// through as 0.
bool have_zbarimg() { return std::system("command -v zbarimg >/dev/null 2>&1") == 0; }

TEST(QrCode, GeometryOfTheTwoPictureSizes) {
  struct Case {
    int size, modules, module, margin;
  } cases[] = {
      {2048, 21, 89, 89}, {2048, 25, 75, 86}, {2048, 57, 34, 55}, {2048, 177, 11, 50},
      {1024, 21, 44, 50}, {1024, 25, 37, 49}, {1024, 57, 17, 27}, {1024, 177, 5, 69},
  };
  // The expected values fit module = size / (modules + 2) and margin = (size − modules × module) /
  // 2, both rounded down. For example, 2048 pixels and 25 modules give 2048 / 27 → 75 and (2048 −
  // 1875) / 2 → 86.
  for (const auto& c : cases) {
    QrGeometry g = qr_geometry(c.size, c.modules);
    EXPECT_EQ(g.module, c.module) << c.size << " " << c.modules;
    EXPECT_EQ(g.margin, c.margin) << c.size << " " << c.modules;
  }
}

TEST(QrCode, VersionIsSmallestAtLowThenLevelIsRaised) {
  struct Case {
    std::string text;
    int version;
    Ecc level;
  } cases[] = {
      {"", 1, Ecc::HIGH},
      {"1", 1, Ecc::HIGH},
      {std::string(17, 'a'), 1, Ecc::LOW},
      {std::string(18, 'a'), 2, Ecc::QUARTILE},
      // Only a numeric segment holds 41 digits in version 1, and only an
      // alphanumeric one 25 such characters.
      {std::string(41, '7'), 1, Ecc::LOW},
      {"HELLO WORLD HELLO WORLD 1", 1, Ecc::LOW},
      {"hello world hello world 1", 2, Ecc::MEDIUM},
      {std::string(2953, 'a'), 40, Ecc::LOW},
      {std::string(7089, '9'), 40, Ecc::LOW},
  };
  // Each case pins the smallest version at LOW and then the highest level that still fits that
  // version. For example, 17 bytes fill version 1 at LOW, so an 18th byte moves to version 2,
  // where QUARTILE still has room; the empty text and "1" reach HIGH in version 1.
  for (const auto& c : cases) {
    auto qr = encode_qr_text(c.text);
    ASSERT_TRUE(qr) << c.text;
    EXPECT_EQ(qr->getVersion(), c.version) << c.text;
    EXPECT_EQ(qr->getErrorCorrectionLevel(), c.level) << c.text;
  }
  // These are one past the version 40 LOW limits of 2953 bytes, 7089 digits and 4296 alphanumeric
  // characters, and each must fail with the library's message.
  for (const std::string& text : {std::string(2954, 'a'), std::string(7090, '9'), std::string(4297, 'A')}) {
    auto qr = encode_qr_text(text);
    ASSERT_FALSE(qr);
    EXPECT_EQ(qr.error().text, "the supplied data does not fit any QR Code version");
  }
}

TEST(QrCode, SvgDocumentLayout) {
  auto reply = get_qrcode("1");
  ASSERT_TRUE(reply);
  // The reply is base64 of the SVG text, which is then checked line by line.
  auto svg = base::codec::base64_decode(*reply);
  ASSERT_TRUE(svg);
  std::vector<std::string> lines;
  std::stringstream in(*svg);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_EQ(lines[1],
            "<svg width=\"2048\" height=\"2048\" shape-rendering=\"crispEdges\" version=\"1.1\" "
            "xmlns=\"http://www.w3.org/2000/svg\">");
  EXPECT_TRUE(lines[2].starts_with("\t<desc>") && lines[2].ends_with("</desc>")) << lines[2];
  EXPECT_EQ(lines[3], "\t<rect width=\"2048\" height=\"2048\" fill=\"#FFF\"/>");
  // At 2048 pixels, version 1 has both module and margin 89. So the top-left dark module is a
  // square at (89, 89), and the next one starts at x = 178.
  EXPECT_TRUE(lines[4].starts_with("\t<path d=\"M89 89h89v89H89V89M178 89h89v89H178V89")) << lines[4].substr(0, 80);
  EXPECT_TRUE(lines[4].ends_with("\"/>"));
  EXPECT_EQ(lines[5], "</svg>");
  EXPECT_TRUE(svg->ends_with("</svg>"));

  // One group per dark module.
  auto qr = encode_qr_text("1");
  std::size_t dark = 0;
  for (int y = 0; y < qr->getSize(); ++y)
    for (int x = 0; x < qr->getSize(); ++x) dark += qr->getModule(x, y);
  EXPECT_EQ(static_cast<std::size_t>(std::count(lines[4].begin(), lines[4].end(), 'M')), dark);
}

class SymbolFiles : public HomeFolder {};

TEST_F(SymbolFiles, ExportedQrCodeIsAGreyPictureThatScans) {
  // The texts are empty, alphanumeric and multi-byte UTF-8; the empty one is kept out of the
  // zbarimg check below.
  for (const std::string& text : {std::string(""), std::string("HELLO WORLD"), std::string("二维码 text")}) {
    auto path = export_qrcode(text);
    ASSERT_TRUE(path) << path.error().text;
    EXPECT_EQ(fs::path(*path).parent_path(), home_);
    auto png = decode_png(read_file(*path));
    ASSERT_TRUE(png) << png.error().text;
    EXPECT_EQ(png->width, 1024u);
    EXPECT_EQ(png->height, 1024u);
    EXPECT_EQ(png->layout, Layout::L8);
    for (auto v : png->pixels) ASSERT_TRUE(v == 0 || v == 255);
    auto qr = encode_qr_text(text);
    // Only the left margin columns and, through the swapped index, the top margin rows are checked
    // to be white. The margin comes from the same geometry at 1024 pixels.
    const int margin = qr_geometry(1024, qr->getSize()).margin;
    for (int y = 0; y < 1024; ++y) {
      for (int x = 0; x < margin; ++x) {
        ASSERT_EQ(png->pixels[static_cast<std::size_t>(y) * 1024 + x], 255);
        // Index x × 1024 + y reads row x, column y, so the same loop also covers the top rows.
        ASSERT_EQ(png->pixels[static_cast<std::size_t>(x) * 1024 + y], 255);
      }
    }
    if (!text.empty() && have_zbarimg()) {
      EXPECT_EQ(scan(*path), text);
    }
  }
  auto too_long = export_qrcode(std::string(2954, 'a'));
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error().text, "the supplied data does not fit any QR Code version");
  // Three successful exports wrote three files; the text one byte past capacity wrote none.
  EXPECT_EQ(files().size(), 3u);
}

TEST(Code39, ModuleSequence) {
  const std::string all = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
  for (char c : all) {
    auto m = encode_code39(std::string(1, c));
    ASSERT_TRUE(m) << c;
    // A single character gives 38 modules. The start and data characters take 13 each (12 for bars
    // and spaces plus a one-module gap), and the stop character takes 12 with no gap. So the data
    // character spans indices 13 to 24, and index 25 is its gap.
    ASSERT_EQ(m->size(), 38u) << c;
    // Every character starts and ends with a bar and is followed by a gap.
    EXPECT_EQ((*m)[13], 1) << c;
    EXPECT_EQ((*m)[24], 1) << c;
    EXPECT_EQ((*m)[25], 0) << c;
  }
  auto a = encode_code39("A");
  // Start "*": bar, wide space, bar, space, wide bar, space, wide bar, space, bar.
  const std::vector<std::uint8_t> start = {1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0};
  EXPECT_TRUE(std::equal(start.begin(), start.end(), a->begin()));
  // 256 characters give 13 + 256 × 13 + 12 = 3353 modules.
  EXPECT_EQ(encode_code39(std::string(256, 'Z'))->size(), 3353u);

  // Length is counted in bytes and checked before the characters. So 255 A's plus a two-byte é
  // make 257 bytes and fail on length rather than on the é.
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "Barcode data length is invalid"},
      {std::string(257, 'A'), "Barcode data length is invalid"},
      {std::string(255, 'A') + "é", "Barcode data length is invalid"},
      {"a", "Barcode data is invalid"},
      {"A*B", "Barcode data is invalid"},
      {"é", "Barcode data is invalid"},
      {std::string("A\0B", 3), "Barcode data is invalid"},
  };
  for (const auto& c : cases) {
    auto m = encode_code39(c.text);
    ASSERT_FALSE(m) << c.text;
    EXPECT_EQ(m.error().text, c.error);
  }
}

// One row repeated, with the compressed zero row copied rather than
// recompressed: it must decode to the same pixels as libpng's own rows, for
// rows shorter and longer than deflate's 32 KiB window and for one and two rows.
TEST(RepeatedRowPng, DecodesToTheSameRowsAsLibpngWrites) {
  struct Case {
    std::uint32_t width, height;
    int colour, depth;
    Layout layout;
  } cases[] = {
      {1, 1, PNG_COLOR_TYPE_GRAY, 8, Layout::L8},          {3, 2, PNG_COLOR_TYPE_RGB, 8, Layout::Rgb8},
      {5, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 16, Layout::La16}, {380, 1024, PNG_COLOR_TYPE_RGB_ALPHA, 8, Layout::Rgba8},
      {9000, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, Layout::Rgba8},
  };
  for (const auto& c : cases) {
    // 9000 RGBA pixels make a 36000-byte row, longer than the 32768-byte window, while 380 × 1024
    // RGBA matches the barcode picture's size.
    const std::size_t stride = std::size_t{c.width} * bytes_per_pixel(c.layout);
    std::vector<std::uint8_t> row(stride);
    // Runs of 255 alternate with a short repeating pattern, so the row is neither constant nor a
    // single run.
    for (std::size_t i = 0; i < stride; ++i) row[i] = static_cast<std::uint8_t>(i / 40 % 3 == 0 ? 255 : i * 31 % 7);
    const PngHeader header{c.width, c.height, c.colour, c.depth};
    MemorySink repeated, libpng;
    ASSERT_TRUE(write_png_repeated_row(header, row.data(), repeated)) << c.width;
    ASSERT_TRUE(write_png_rows(header, [&](std::uint32_t) { return row.data(); }, libpng)) << c.width;
    // The two writers' compressed bytes can differ, so the outputs are compared after decoding,
    // pixel for pixel.
    auto ours = decode_png(repeated.bytes);
    auto theirs = decode_png(libpng.bytes);
    ASSERT_TRUE(ours) << c.width << ": " << ours.error().text;
    ASSERT_TRUE(theirs) << c.width << ": " << theirs.error().text;
    EXPECT_EQ(ours->width, c.width);
    EXPECT_EQ(ours->height, c.height);
    EXPECT_EQ(ours->layout, c.layout);
    EXPECT_TRUE(ours->pixels == theirs->pixels) << c.width << " x " << c.height;
  }
}

TEST_F(SymbolFiles, BarcodePictureWhiteBarsOnBlack) {
  auto reply = get_barcode("A");
  ASSERT_TRUE(reply);
  Picture p = png_decoded(*reply);
  ASSERT_EQ(p.width, 380u);
  ASSERT_EQ(p.height, 1024u);
  ASSERT_EQ(p.layout, Layout::Rgba8);
  auto pixel = [&](std::size_t x, std::size_t y) { return p.pixels.data() + (y * p.width + x) * 4; };
  // The picture is 38 modules of 10 pixels each. Pixels 0 to 9 are module 0, a bar, drawn opaque
  // white, and pixels 120 to 129 are module 12, the start character's gap, drawn opaque black. The
  // top, middle and bottom rows are sampled.
  for (std::size_t y : {0u, 511u, 1023u}) {
    for (std::size_t x = 0; x < 10; ++x)
      for (int k = 0; k < 4; ++k) EXPECT_EQ(pixel(x, y)[k], 255);
    for (std::size_t x = 120; x < 130; ++x) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(pixel(x, y)[k], 0);
      EXPECT_EQ(pixel(x, y)[3], 255);
    }
  }
  // Every row must equal row 0 byte for byte; the range from pixel (0, 0) to pixel (0, 1) is one
  // whole row.
  for (std::size_t y = 1; y < p.height; ++y)
    ASSERT_TRUE(std::equal(pixel(0, 0), pixel(0, 1), pixel(0, y)));

  auto wide = get_barcode(std::string(256, '9'));
  ASSERT_TRUE(wide);
  // 3353 modules at 10 pixels each.
  EXPECT_EQ(png_decoded(*wide).width, 33530u);
}

TEST_F(SymbolFiles, ExportedBarcodeHasTheSameBytesAndScans) {
  const std::string text = "HELLO-39 $/+%";
  auto reply = get_barcode(text);
  auto first = export_barcode(text);
  auto second = export_barcode(text);
  ASSERT_TRUE(reply && first && second);
  // Each export gets a new path, yet both files must hold exactly the PNG bytes of the base64
  // reply.
  EXPECT_NE(*first, *second);
  auto png = base::codec::base64_decode(*reply);
  ByteVec bytes(png->begin(), png->end());
  EXPECT_EQ(read_file(*first), bytes);
  EXPECT_EQ(read_file(*second), bytes);

  for (const char* bad : {"", "lower"}) {
    auto r = export_barcode(bad);
    ASSERT_FALSE(r);
  }
  // The empty and lower-case texts fail and write nothing, so only the two exports are counted.
  EXPECT_EQ(files().size(), 2u);

  if (!have_zbarimg()) GTEST_SKIP() << "zbarimg is not installed";
  // Readers expect dark bars and a quiet zone: invert and add a light border.
  Picture p = png_decoded(*reply);
  const std::uint32_t border = 200, w = p.width + 2 * border, h = 400;
  Picture scanned = make_picture(w, h, Layout::L8, std::vector<std::uint8_t>(std::size_t{w} * h, 255));
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < p.width; ++x)
      scanned.pixels[std::size_t{y} * w + border + x] = static_cast<std::uint8_t>(255 - p.pixels[x * 4]);
  write_file(home_ / "inverted.png", png_of(scanned));
  EXPECT_EQ(scan(home_ / "inverted.png"), text);
}

}  // namespace
}  // namespace bren_vale::common_tools::picture::testing
