/*
 * Tests format detection by extension and by signature, the decoders' size allowance, and the two
 * base64 commands: encoding a picture file into a base64 PNG, and saving base64 picture bytes as a
 * newly named PNG under HOME. A shared fixture list pairs each format's bytes with the picture it
 * must decode to. Both commands must turn these into PNGs with the same size, layout and pixels.
 * Failure tests pin the exact error text for each cause and count the files left in the home
 * folder, which shows whether a failure came before or after the output file was created.
 */
#include "common_tools/base64/picture_base64.hpp"

#include <gtest/gtest.h>

#include <png.h>

#include <regex>

#include "common_tools/picture/decode.hpp"
#include "common_tools/picture/formats.hpp"
#include "picture/home_folder.hpp"
#include "picture/picture_fixtures.hpp"

namespace bren_vale::common_tools::picture::testing {
namespace {

namespace fs = std::filesystem;
using common_tools::base64::base64_encode_of_image;
using common_tools::base64::base64_save_image;

// Only the final component's text after its last dot counts, and case is ignored. "dir.x/a.JpEg"
// ignores the directory's dot, a bare ".png" or a trailing dot gives no extension, and "..png"
// still counts as png. Both "farbfeld" and "ff" name Farbfeld, and "pam" falls under Pnm.
TEST(PictureFormats, ByExtension) {
  struct Case {
    const char* path;
    std::optional<Format> format;
  } cases[] = {
      {"a.png", Format::Png},       {"a.PNG", Format::Png},      {"dir.x/a.JpEg", Format::Jpeg},
      {"a.jpg", Format::Jpeg},      {"a.tif", Format::Tiff},     {"a.farbfeld", Format::Farbfeld},
      {"a.ff", Format::Farbfeld},   {"a.pam", Format::Pnm},      {"a.exr", Format::OpenExr},
      {"a.avif", Format::Avif},     {"a.qoi", Format::Qoi},      {"a.tar.tga", Format::Tga},
      {"a", std::nullopt},          {".png", std::nullopt},      {"a.txt", std::nullopt},
      {"a.png.", std::nullopt},     {"a.\xff", std::nullopt},    {"..png", Format::Png},
  };
  for (const auto& c : cases) EXPECT_EQ(format_from_extension(c.path), c.format) << c.path;
}

// A prefix shorter than a whole signature, such as "\x89PNG" alone, matches nothing, and so does
// the empty input. "P8" shows that only known PNM digits are accepted. Cases whose NUL bytes
// matter are built with an explicit length, since a plain literal ends at its first NUL.
TEST(PictureFormats, BySignatureInTableOrder) {
  struct Case {
    std::string bytes;
    std::optional<Format> format;
  } cases[] = {
      {"\x89PNG\r\n\x1a\n", Format::Png},
      {"\xff\xd8\xff\xe0", Format::Jpeg},
      {"GIF87a", Format::Gif},
      {"RIFF\0\0\0\0WAVE", Format::WebP},
      {std::string("II*\0", 4), Format::Tiff},
      {"BM", Format::Bmp},
      {std::string("\0\0\1\0", 4), Format::Ico},
      {"#?RADIANCE", Format::Hdr},
      {"P7\n", Format::Pnm},
      {"P8", std::nullopt},
      {"farbfeld", Format::Farbfeld},
      {std::string("\0\0\0\x1c" "ftypavif", 12), Format::Avif},
      {"v/1\x01", Format::OpenExr},
      {"qoif", Format::Qoi},
      {"", std::nullopt},
      {"\x89PNG", std::nullopt},
      // TGA has no signature.
      {std::string("\0\0\2\0", 4), std::nullopt},
  };
  for (const auto& c : cases) {
    // The string's bytes are copied one for one into the vector the detector reads.
    ByteVec b(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(format_from_signature(b), c.format) << c.bytes;
  }
}

// One decodable input per case, with the picture both commands must reproduce; has_signature has
// the same meaning as in the hostile cases.
struct Fixture {
  const char* name;
  const char* extension;
  ByteVec bytes;
  Picture expected;
  bool has_signature = true;
};

// Alphas of 255, 128, 0 and 255 show that partial and full transparency survive every path that
// keeps alpha.
Picture rgba_2x2() {
  return make_picture(2, 2, Layout::Rgba8, {1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 0, 10, 11, 12, 255});
}

// Each expected picture is what the PNG output must decode to, so converted formats show their
// converted layout. A palette PNG becomes Rgb8, a GIF with a transparent index becomes Rgba8, and
// PNM samples with a maxval below 255 are scaled up to 8 bits.
std::vector<Fixture> fixtures() {
  const Picture rgba = rgba_2x2();
  const Picture grey16 = make_picture(2, 1, Layout::L16, {0x12, 0x34, 0xfe, 0xdc});
  const Picture rgb16 = make_picture(2, 1, Layout::Rgb16, {0, 1, 2, 3, 4, 5, 250, 251, 252, 253, 254, 255});
  const Picture rgba16 = make_picture(1, 1, Layout::Rgba16, {1, 2, 3, 4, 5, 6, 7, 8});
  const Picture webp = make_picture(2, 1, Layout::Rgba8, {1, 2, 3, 255, 200, 100, 50, 128});
  std::vector<Fixture> v;
  v.push_back({"png rgba", "png", png_of(rgba), rgba});
  v.push_back({"png 16-bit grey", "png", png_of(grey16), grey16});
  // The 2-bit indices 0, 1 and 2 expand to red, green and blue, with no alpha because there is no
  // tRNS chunk.
  v.push_back({"png palette", "png", png_palette_2bit(), make_picture(3, 1, Layout::Rgb8, {255, 0, 0, 0, 255, 0, 0, 0, 255})});
  // The layout comes from the header and the tRNS chunk before libpng expands anything.
  v.push_back({"png palette with tRNS", "png", png_with_trns(PNG_COLOR_TYPE_PALETTE, 2),
               make_picture(2, 1, Layout::Rgba8, {10, 20, 30, 0, 40, 50, 60, 255})});
  // The first pixel has the transparent grey value 0, so it comes out as grey 0, alpha 0. The
  // second pixel has both bits set, value 3, which scales to 255 and stays opaque.
  v.push_back({"png 2-bit grey with tRNS", "png", png_with_trns(PNG_COLOR_TYPE_GRAY, 2),
               make_picture(2, 1, Layout::La8, {0, 0, 255, 255})});
  // A black transparent pixel and a white opaque one, each sample two bytes wide.
  v.push_back({"png 16-bit rgb with tRNS", "png", png_with_trns(PNG_COLOR_TYPE_RGB, 16),
               make_picture(2, 1, Layout::Rgba16, {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255})});
  // Index 3 is the transparent colour, so the first pixel of the second row comes back as 0, 0, 0,
  // 0.
  v.push_back({"gif", "gif", gif_with_transparency(),
               make_picture(3, 2, Layout::Rgba8, {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255,
                                                  0, 0, 0, 0, 70, 80, 90, 255, 40, 50, 60, 255})});
  v.push_back({"webp", "webp", webp_lossless(webp), webp});
  v.push_back({"tiff 16-bit rgb", "tiff", tiff_rgb16(rgb16), rgb16});
  // BMP stores the bottom row first, so the file's first row (1 to 6) becomes the picture's second
  // row.
  v.push_back({"bmp", "bmp", bmp_rgb24(), make_picture(2, 2, Layout::Rgb8, {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6})});
  v.push_back({"tga", "tga", tga_rgb24(), make_picture(2, 2, Layout::Rgb8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
               false});
  v.push_back({"qoi", "qoi", qoi_rgba(rgba), rgba});
  v.push_back({"ico png", "ico", ico_with_png(rgba), rgba});
  // As with BMP, the bottom row comes first, so the top row expected here is the file's second
  // row, 7 to 12, with alphas 0 and 255.
  v.push_back({"ico bmp", "ico", ico_with_bmp32(),
               make_picture(2, 2, Layout::Rgba8, {7, 8, 9, 0, 10, 11, 12, 255, 1, 2, 3, 255, 4, 5, 6, 128})});
  // dds_argb32 stores rgba_2x2 in B, G, R, A byte order.
  v.push_back({"dds argb", "dds", dds_argb32(), rgba});
  {
    // All 64 bytes of the 4 x 4 picture are 255, then the first pixel's colour is made black with
    // its alpha left at 255, which matches the one pixel in the block that uses colour 1.
    std::vector<std::uint8_t> px(64, 255);
    px[0] = px[1] = px[2] = 0;
    v.push_back({"dds dxt1", "dds", dds_dxt1(), make_picture(4, 4, Layout::Rgba8, px)});
  }
  v.push_back({"farbfeld", "ff", farbfeld(rgba16), rgba16});
  // In PBM, 1 is black, so "10" decodes to 0 then 255; the comment line in the header is skipped.
  v.push_back({"pbm ascii", "pbm", text_bytes("P1\n# c\n2 1\n10"), make_picture(2, 1, Layout::L8, {0, 255})});
  {
    ByteVec p4 = text_bytes("P4 3 1\n");
    // The top three bits 1, 0, 1 give black, white, black; the remaining five bits pad the row to
    // a byte.
    p4.push_back(0b10100000);
    v.push_back({"pbm packed", "pbm", p4, make_picture(3, 1, Layout::L8, {0, 255, 0})});
  }
  // With a maxval of 15, a sample of 15 scales to 255.
  v.push_back({"pgm ascii", "pgm", text_bytes("P2 2 1 15 0 15"), make_picture(2, 1, Layout::L8, {0, 255})});
  v.push_back({"ppm ascii", "ppm", text_bytes("P3 1 1 255 1 2 3"), make_picture(1, 1, Layout::Rgb8, {1, 2, 3})});
  {
    ByteVec p5 = text_bytes("P5 2 1 255\n");
    p5.insert(p5.end(), {7, 200});
    v.push_back({"pgm binary", "pgm", p5, make_picture(2, 1, Layout::L8, {7, 200})});
    ByteVec p5_small = text_bytes("P5 2 1 15\n");
    p5_small.insert(p5_small.end(), {0, 15});
    // The same scaling applied to binary samples: 0 stays 0, and 15 becomes 255.
    v.push_back({"pgm binary below 255", "pgm", p5_small, make_picture(2, 1, Layout::L8, {0, 255})});
    ByteVec p6 = text_bytes("P6 1 1 65535\n");
    p6.insert(p6.end(), {1, 2, 3, 4, 5, 6});
    // Picture keeps 16-bit samples high byte first, the same order as binary PNM, so the six bytes
    // pass through unchanged.
    v.push_back({"ppm binary 16-bit", "ppm", p6, make_picture(1, 1, Layout::Rgb16, {1, 2, 3, 4, 5, 6})});
    ByteVec p7 = text_bytes("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
    p7.insert(p7.end(), {9, 8, 7, 6});
    // DEPTH 4 with the RGB_ALPHA tuple type maps to Rgba8.
    v.push_back({"pam", "pam", p7, make_picture(1, 1, Layout::Rgba8, {9, 8, 7, 6})});
  }
  return v;
}

// Layouts are compared through layout_name, so a failure prints names and not raw enum values.
void expect_same(const Picture& got, const Picture& want) {
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.height, want.height);
  EXPECT_EQ(layout_name(got.layout), layout_name(want.layout));
  EXPECT_EQ(got.pixels, want.pixels);
}

// The fuzz targets rely on the allowance reaching every decoder.
TEST(PictureAllowance, EveryDecoderHoldsToTheAllowanceItIsGiven) {
  // The allowance is a count of output bytes. Exactly the expected pixel bytes must succeed, and
  // one byte fewer must be refused; for rgba_2x2, 16 passes and 15 fails. This shows each decoder
  // compares its output size with the allowance before it decodes.
  for (const Fixture& f : fixtures()) {
    SCOPED_TRACE(f.name);
    // The extension map chooses the decoder, as the encode command does.
    auto format = format_from_extension(std::string("a.") + f.extension);
    ASSERT_TRUE(format);
    const std::uint64_t size = f.expected.pixels.size();
    auto fits = decode_picture(*format, f.bytes, size);
    EXPECT_TRUE(fits) << fits.error().text;
    auto over = decode_picture(*format, f.bytes, size - 1);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().text, "Insufficient memory");
  }
}

class PictureCommands : public HomeFolder {};

// For every fixture, the encode command must return a base64 PNG equal to the expected picture.
// The save command must write a PNG and return its path, except for formats without a signature.
TEST_F(PictureCommands, EveryFormatComesBackAsTheSamePng) {
  for (const Fixture& f : fixtures()) {
    SCOPED_TRACE(f.name);
    fs::path file = home_ / (std::string("picture.") + f.extension);
    write_file(file, f.bytes);
    auto encoded = base64_encode_of_image(file.string());
    ASSERT_TRUE(encoded) << encoded.error().text;
    expect_same(png_decoded(*encoded), f.expected);
    fs::remove(file);

    // This command gets no name, so TGA is expected to fail at detection.
    auto saved = base64_save_image(base64_of(f.bytes));
    if (!f.has_signature) {
      ASSERT_FALSE(saved);
      EXPECT_EQ(saved.error().text, "The image format could not be determined");
      continue;
    }
    ASSERT_TRUE(saved) << saved.error().text;
    auto png = decode_png(read_file(*saved));
    ASSERT_TRUE(png) << png.error().text;
    expect_same(*png, f.expected);
    // Each saved file is removed so the folder is empty again before the next case.
    fs::remove(*saved);
  }
}

// JPEG is lossy, so the flat grey of 128 may come back a little off, hence the tolerance of 2. The
// upper-case ".JPG" extension must still be recognised.
TEST_F(PictureCommands, JpegAndRadianceBecomeEightBitPictures) {
  write_file(home_ / "grey.JPG", jpeg_grey(16, 8));
  auto jpeg = base64_encode_of_image((home_ / "grey.JPG").string());
  ASSERT_TRUE(jpeg) << jpeg.error().text;
  Picture j = png_decoded(*jpeg);
  EXPECT_EQ(j.width, 16u);
  EXPECT_EQ(j.height, 8u);
  EXPECT_EQ(j.layout, Layout::L8);
  for (auto v : j.pixels) EXPECT_NEAR(v, 128, 2);

  // The first RGBE pixel has mantissas 128 > 64 > 32, so after conversion to 8 bits red > green >
  // blue. The second pixel is all zero and its blue, pixels[5], stays 0.
  write_file(home_ / "sky.hdr", hdr_rgbe());
  auto hdr = base64_encode_of_image((home_ / "sky.hdr").string());
  ASSERT_TRUE(hdr) << hdr.error().text;
  Picture h = png_decoded(*hdr);
  EXPECT_EQ(h.width, 2u);
  EXPECT_EQ(h.height, 1u);
  EXPECT_EQ(h.layout, Layout::Rgb8);
  ASSERT_EQ(h.pixels.size(), 6u);
  EXPECT_GT(h.pixels[0], h.pixels[1]);
  EXPECT_GT(h.pixels[1], h.pixels[2]);
  EXPECT_EQ(h.pixels[5], 0);
}

// OpenEXR decodes to 32-bit float layouts, which the PNG writer refuses with a message naming
// Rgb32F or Rgba32F. The encode command leaves nothing behind. The save command has already
// created its output file when writing fails, so one empty file remains. Its name is a
// 36-character UUID plus ".png", 40 characters in all.
TEST_F(PictureCommands, FloatPicturesAreRefusedAndLeaveAnEmptyFile) {
  for (bool alpha : {false, true}) {
    const std::string want = std::string("The decoder for Png does not support the color type `") +
                             (alpha ? "Rgba32F" : "Rgb32F") + "`";
    ByteVec exr = exr_rgb(alpha);
    write_file(home_ / "p.exr", exr);
    auto encoded = base64_encode_of_image((home_ / "p.exr").string());
    ASSERT_FALSE(encoded);
    EXPECT_EQ(encoded.error().text, want);
    fs::remove(home_ / "p.exr");

    auto saved = base64_save_image(base64_of(exr));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().text, want);
    auto left = files();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(fs::file_size(left[0]), 0u);
    EXPECT_EQ(left[0].filename().string().size(), 40u);
    fs::remove(left[0]);
  }
}

TEST_F(PictureCommands, FailuresNameTheirCause) {
  // Each input below is written once, and the seven files in the home folder are counted at the
  // end.
  const ByteVec png = png_of(rgba_2x2());
  write_file(home_ / "noext", png);
  write_file(home_ / "a.txt", png);
  write_file(home_ / ".png", png);
  write_file(home_ / "wrong.jpg", png);
  ByteVec truncated(png.begin(), png.begin() + 40);
  write_file(home_ / "cut.png", truncated);
  // A header that claims 20000 x 20000 with no pixel data behind it.
  write_file(home_ / "huge.png", png_header_only(20000, 20000));
  write_file(home_ / "x.avif", text_bytes("anything"));

  struct Case {
    std::string path;
    std::string text;
    bool prefix;
  } cases[] = {
      {(home_ / "missing.png").string(), "No such file or directory (os error 2)", false},
      {(home_ / "noext").string(), "The image format could not be determined", false},
      {(home_ / "a.txt").string(), "The image format could not be determined", false},
      {(home_ / ".png").string(), "The image format could not be determined", false},
      {(home_ / "wrong.jpg").string(), "Format error decoding Jpeg: ", true},
      {(home_ / "cut.png").string(), "Format error decoding Png: ", true},
      {(home_ / "huge.png").string(), "Insufficient memory", false},
      {(home_ / "x.avif").string(), "The image format Avif is not supported", false},
  };
  // PNG bytes under ".jpg" reach the JPEG decoder and fail there, so for this command the
  // extension, not the content, picks the decoder. Errors that carry decoder detail are checked by
  // prefix only.
  for (const auto& c : cases) {
    auto r = base64_encode_of_image(c.path);
    ASSERT_FALSE(r) << c.path;
    if (c.prefix)
      EXPECT_TRUE(r.error().text.starts_with(c.text)) << r.error().text;
    else
      EXPECT_EQ(r.error().text, c.text) << c.path;
  }

  ByteVec farbfeld_huge = text_bytes("farbfeld");
  // Width and height are big-endian 0x00010000, that is 65536 each. At the eight bytes per pixel
  // that the farbfeld fixture uses, that is 2^35 bytes.
  farbfeld_huge.insert(farbfeld_huge.end(), {0, 1, 0, 0, 0, 1, 0, 0});
  struct SaveCase {
    ByteVec bytes;
    std::string text;
    bool prefix;
  } saves[] = {
      {{}, "The image format could not be determined", false},
      {tga_rgb24(), "The image format could not be determined", false},
      {text_bytes("RIFF\x24\0\0\0WAVEfmt "), "Format error decoding WebP: ", true},
      {png_header_only(20000, 20000), "Insufficient memory", false},
      {farbfeld_huge, "Insufficient memory", false},
      {text_bytes(std::string("\0\0\0\x20" "ftypavif", 12)), "The image format Avif is not supported", false},
  };
  for (const auto& c : saves) {
    auto r = base64_save_image(base64_of(c.bytes));
    ASSERT_FALSE(r);
    if (c.prefix)
      EXPECT_TRUE(r.error().text.starts_with(c.text)) << r.error().text;
    else
      EXPECT_EQ(r.error().text, c.text);
  }
  // A single base64 character carries only six bits, not enough for a byte. The seven files
  // counted below are just the inputs written at the start.
  auto bad = base64_save_image("a");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text, "Encoded text cannot have a 6-bit remainder.");
  // Nothing failed after the decoding, so nothing was written.
  EXPECT_EQ(files().size(), 7u);
}

// Two saves of the same bytes must give different paths, each a version-4 UUID with a ".png"
// extension directly inside HOME.
TEST_F(PictureCommands, EverySaveWritesANewlyNamedFile) {
  const std::string source = base64_of(png_of(rgba_2x2()));
  auto first = base64_save_image(source);
  auto second = base64_save_image(source);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  // Each regex metacharacter in the temporary path is replaced by a backslash followed by itself
  // ("$&"), so the path matches literally.
  const std::regex form(std::regex_replace(home_.string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                        "/[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.png");
  EXPECT_TRUE(std::regex_match(*first, form)) << *first;
  EXPECT_TRUE(std::regex_match(*second, form)) << *second;
}

}  // namespace
}  // namespace bren_vale::common_tools::picture::testing
