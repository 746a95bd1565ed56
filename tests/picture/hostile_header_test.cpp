// Headers that claim far more than the bytes behind them: both commands answer
// at once, without setting aside what the header claims.
#include <gtest/gtest.h>
#include <tiffio.h>

#include "common_tools/base64/picture_base64.hpp"
#include "picture/home_folder.hpp"
#include "picture/picture_fixtures.hpp"

namespace bren_vale::common_tools::picture::testing {
namespace {

namespace fs = std::filesystem;

// One hostile input: the label shown in the trace, the extension the encode command is given, the
// bytes, and the exact error text expected. When has_signature is false, the save command, which
// sees no file name, cannot tell the format and answers with the undetermined-format text instead.
struct Hostile {
  std::string name;
  const char* extension;
  ByteVec bytes;
  std::string reply;
  bool has_signature = true;
};

// The reply every case gives when its claimed size is over the allowance; only the two end-of-file
// cases expect something else.
const std::string kMemory = "Insufficient memory";
// The largest signed and unsigned 32-bit values, the extremes that a four-byte size field can
// claim.
constexpr std::uint32_t kMax31 = 0x7fffffff, kMax32 = 0xffffffff;
// A deflate stream of one zero byte, as a strip or tile that decodes to almost nothing.
const ByteVec kDeflated = {0x78, 0x9c, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};

// Each helper either builds a bare header or starts from a small valid file and overwrites only
// its size fields, so the decoders see a plausible start with almost no pixel data behind it.
std::vector<Hostile> hostile_headers() {
  std::vector<Hostile> v;
  // png_header_only gives a checksummed header, an empty data chunk and the end chunk, so the
  // claimed size is the only thing at fault.
  v.push_back({"png 2^31-1 x 1", "png", png_header_only(kMax31, 1), kMemory});
  v.push_back({"png 2^31-1 x 2^31-1", "png", png_header_only(kMax31, kMax31), kMemory});
  v.push_back({"png interlaced 2^31-1 x 1", "png", png_header_only(kMax31, 1, true), kMemory});
  v.push_back({"png 1 x 2^31-1", "png", png_header_only(1, kMax31), kMemory});
  v.push_back({"ico with a png 2^31-1 x 1", "ico", ico_of(png_header_only(kMax31, 1), 0, 0), kMemory});
  // The bitmap height is given as about twice the picture height, as an icon bitmap also holds
  // mask rows: 0x7ffffffe halved is 2^30-1, the height in the label.
  v.push_back({"ico bitmap 2^31-1 x 2^30-1", "ico", ico_of(dib_claiming(0x7fffffff, 0x7ffffffe), 0, 0), kMemory});
  v.push_back({"jpeg 65500 x 65500", "jpg", jpeg_claiming(65500, 65500), kMemory});
  v.push_back({"gif screen 65535 x 65535", "gif", gif_claiming(65535, 65535), kMemory});
  v.push_back({"webp lossless 16384 x 16384", "webp", webp_lossless_claiming(16384, 16384), kMemory});
  // The canvas is stored as width - 1 in 24 bits, so 65536 becomes 65535 in the file.
  v.push_back({"webp animation canvas 65536 x 65535", "webp", webp_animation_canvas(65536, 65535), kMemory});
  // tiff_of writes the strip offset as the position just after the directory, where the nine
  // deflated bytes land. One strip of 65536 rows then covers the whole claimed picture with only
  // those bytes.
  v.push_back({"tiff strip 65536 x 65536", "tif",
               tiff_of({{TIFFTAG_IMAGEWIDTH, 65536}, {TIFFTAG_IMAGELENGTH, 65536}, {TIFFTAG_BITSPERSAMPLE, 8},
                        {TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE}, {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK},
                        {TIFFTAG_STRIPOFFSETS, 0}, {TIFFTAG_SAMPLESPERPIXEL, 1}, {TIFFTAG_ROWSPERSTRIP, 65536},
                        {TIFFTAG_STRIPBYTECOUNTS, 9}},
                       kDeflated),
               kMemory});
  // A 1 x 1 picture whose one tile claims 65536 x 65536 samples.
  v.push_back({"tiff tile 65536 x 65536", "tif",
               tiff_of({{TIFFTAG_IMAGEWIDTH, 1}, {TIFFTAG_IMAGELENGTH, 1}, {TIFFTAG_BITSPERSAMPLE, 8},
                        {TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE}, {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK},
                        {TIFFTAG_SAMPLESPERPIXEL, 1}, {TIFFTAG_TILEWIDTH, 65536}, {TIFFTAG_TILELENGTH, 65536},
                        {TIFFTAG_TILEOFFSETS, 0}, {TIFFTAG_TILEBYTECOUNTS, 9}},
                       kDeflated),
               kMemory});
  // An 8192 x 1 picture whose row claims 65535 samples of 16 bits per pixel.
  v.push_back({"tiff 65535 samples per pixel", "tif",
               tiff_of({{TIFFTAG_IMAGEWIDTH, 8192}, {TIFFTAG_IMAGELENGTH, 1}, {TIFFTAG_BITSPERSAMPLE, 16},
                        {TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE}, {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB},
                        {TIFFTAG_STRIPOFFSETS, 0}, {TIFFTAG_SAMPLESPERPIXEL, 65535}, {TIFFTAG_ROWSPERSTRIP, 1},
                        {TIFFTAG_STRIPBYTECOUNTS, 9}},
                       kDeflated),
               kMemory});
  // With the data window's minimum left at 0, a maximum x of 999999999 gives a width of 10^9, and
  // a maximum y of 0 gives a height of 1.
  v.push_back({"exr window 10^9 x 1", "exr", exr_window(999999999, 0), kMemory});
  v.push_back({"exr window 10^5 x 10^5", "exr", exr_window(99999, 99999), kMemory});
  // Here the hostile field is an attribute size and not a picture size, so the decoder runs out of
  // bytes before it reaches any allocation for pixels.
  v.push_back({"exr string attribute of 2^31-1 bytes", "exr", exr_attribute_claiming(0x7fffffff),
               "Format error decoding OpenExr: unexpected end of file"});
  v.push_back({"bmp 2^24 x 2^24", "bmp", bmp_claiming(1 << 24, 1 << 24), kMemory});
  // TGA has no signature, so the save command fails on format detection before any decoding.
  v.push_back({"tga 65535 x 65535", "tga", tga_claiming(65535, 65535), kMemory, false});
  // In the Radiance resolution line, height (-Y) comes before width (+X), and both are 2^24.
  v.push_back({"hdr 2^24 x 2^24", "hdr", text_bytes("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 16777216 +X 16777216\n"),
               kMemory});
  v.push_back({"ppm 8-bit 2^24 x 2^24", "ppm", text_bytes("P6 16777216 16777216 255\n"), kMemory});
  // A maxval of 65535 makes each sample two bytes, which doubles the claimed raster.
  v.push_back({"pgm 16-bit 65536 x 65536", "pgm", text_bytes("P5 65536 65536 65535\n"), kMemory});
  v.push_back({"pbm packed 2^32-1 x 2^32-1", "pbm", text_bytes("P4 4294967295 4294967295\n"), kMemory});
  // Within the allowance, but without the raster the header promises.
  v.push_back({"pbm packed 16384 x 16384", "pbm", text_bytes("P4 16384 16384\n"),
               "Format error decoding Pnm: unexpected end of file"});
  v.push_back({"pbm ascii 2^32-1 x 2^32-1", "pbm", text_bytes("P1 4294967295 4294967295\n"), kMemory});
  v.push_back({"ppm ascii 2^32-1 x 2^32-1", "ppm", text_bytes("P3 4294967295 4294967295 255\n"), kMemory});
  v.push_back({"pam 2^32-1 x 2^32-1", "pam",
               text_bytes("P7\nWIDTH 4294967295\nHEIGHT 4294967295\nDEPTH 4\nMAXVAL 255\nENDHDR\n"), kMemory});
  // Only the header and the end marker, with no chunks between them.
  v.push_back({"qoi 2^32-1 x 2^32-1", "qoi", qoi_claiming(kMax32, kMax32), kMemory});
  v.push_back({"farbfeld 2^32-1 x 2^32-1", "ff", farbfeld_claiming(kMax32, kMax32), kMemory});
  // Both pixel-format paths of the DDS decoder: uncompressed 32-bit and block-compressed.
  v.push_back({"dds 2^32-1 x 2^32-1", "dds", dds_claiming(kMax32, kMax32, false), kMemory});
  v.push_back({"dds dxt1 2^32-1 x 2^32-1", "dds", dds_claiming(kMax32, kMax32, true), kMemory});
  return v;
}

// HomeFolder points HOME at a fresh folder, so anything the save command writes would show up in
// files().
class HostileHeaders : public HomeFolder {};

TEST_F(HostileHeaders, AreRefusedByBothCommands) {
  for (const Hostile& h : hostile_headers()) {
    SCOPED_TRACE(h.name);
    // The extension picks the decoder for the encode command.
    fs::path file = home_ / (std::string("hostile.") + h.extension);
    write_file(file, h.bytes);
    auto encoded = common_tools::base64::base64_encode_of_image(file.string());
    ASSERT_FALSE(encoded);
    EXPECT_EQ(encoded.error().text, h.reply);
    // Removed at once, so that the final emptiness check sees only what the save command may have
    // left.
    fs::remove(file);

    // The same bytes go in as base64, and this command must find the format from the signature
    // alone.
    auto saved = common_tools::base64::base64_save_image(base64_of(h.bytes));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().text, h.has_signature ? h.reply : "The image format could not be determined");
  }
  // The refusals come before the output file is made.
  EXPECT_TRUE(files().empty());
}

}  // namespace
}  // namespace bren_vale::common_tools::picture::testing
