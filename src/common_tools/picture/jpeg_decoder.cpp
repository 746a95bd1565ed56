// JPEG through libjpeg-turbo: grey stays grey, everything else becomes RGB.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>

#include "common_tools/picture/decode.hpp"

namespace bren_vale::common_tools::picture {

namespace {

// jpeg_error_mgr comes first so that the library's err pointer can be cast back to the whole
// struct in on_error.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces the library's default exit: it keeps the formatted text and jumps back to the setjmp in
// read, which does the cleanup.
void on_error(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings and trace messages are dropped.
void on_message(j_common_ptr, int) {}

// Moves a fresh picture into out and reports only success; the error value is discarded, and the
// caller returns the allowance code instead.
bool allocate_into(Picture& out, JDIMENSION w, JDIMENSION h, Layout layout, std::uint64_t allowance) {
  auto pic = allocate_picture(w, h, layout, allowance);
  if (!pic) return false;
  out = std::move(*pic);
  return true;
}

// 0 on success, 1 on a decoder error, 2 on the allowance. Plain data only.
int read(Bytes data, std::uint64_t allowance, Picture& out, ErrorManager& err, unsigned char* cmyk_row_storage[1]) {
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = on_error;
  err.base.emit_message = on_message;
  err.message[0] = '\0';
  // Every later library error arrives here through on_error.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(cmyk_row_storage[0]);
    cmyk_row_storage[0] = nullptr;
    return 1;
  }
  jpeg_create_decompress(&cinfo);
  // The library's own buffers stay inside the allowance as well.
  cinfo.mem->max_memory_to_use = static_cast<long>(allowance);
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&cinfo, TRUE);
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  // CMYK and YCCK are decoded as CMYK and turned into RGB by hand below. Grey stays one channel,
  // and the library converts everything else to RGB.
  cinfo.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
  if (!allocate_into(out, cinfo.image_width, cinfo.image_height, grey ? Layout::L8 : Layout::Rgb8, allowance)) {
    jpeg_destroy_decompress(&cinfo);
    return 2;
  }
  jpeg_start_decompress(&cinfo);
  // The picture was sized from the header, so any other output size would overrun its rows.
  if (cinfo.output_width != out.width || cinfo.output_height != out.height) {
    std::snprintf(err.message, sizeof err.message, "%s", "unexpected output size");
    jpeg_destroy_decompress(&cinfo);
    return 1;
  }
  const std::size_t stride = static_cast<std::size_t>(out.width) * bytes_per_pixel(out.layout);
  if (cmyk) {
    cmyk_row_storage[0] = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(out.width) * 4));
    if (cmyk_row_storage[0] == nullptr) ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    // output_scanline is the index of the row about to be read.
    std::uint8_t* row = out.pixels.data() + stride * cinfo.output_scanline;
    JSAMPROW target = cmyk ? cmyk_row_storage[0] : row;
    if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) ERREXIT(&cinfo, JERR_INPUT_EMPTY);
    if (cmyk) {
      // Adobe writes CMYK inverted, so each channel already is its own lightness.
      for (std::size_t x = 0; x < out.width; ++x) {
        const unsigned char* p = target + 4 * x;
        unsigned k = p[3];
        // Each colour channel is scaled by K with rounding: C 200 and K 128 give (25600 + 127) /
        // 255 = 100.
        for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<std::uint8_t>((p[c] * k + 127) / 255);
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::free(cmyk_row_storage[0]);
  cmyk_row_storage[0] = nullptr;
  return 0;
}

}  // namespace

// Turns read's result codes into the allowance error, the library's message, or the picture.
base::Result<Picture> decode_jpeg(Bytes data, std::uint64_t allowance) {
  Picture picture;
  ErrorManager err{};
  unsigned char* storage[1] = {nullptr};
  int r = read(data, allowance, picture, err, storage);
  if (r == 2) return std::unexpected(std::string(kInsufficientMemory));
  if (r == 1) return format_error(Format::Jpeg, err.message);
  return picture;
}

}  // namespace bren_vale::common_tools::picture
