// PNG through libpng: palette, low bit depths and transparency chunks are
// expanded; 16-bit samples are kept.
#include <png.h>

#include <cstring>

#include "common_tools/picture/decode.hpp"

namespace bren_vale::common_tools::picture {

namespace {

struct ReadContext {
  Bytes data;
  std::size_t offset = 0;
  std::uint64_t allowance = kAllowance;
  Picture* out = nullptr;
  std::string* error = nullptr;
  char message[256] = {};
};

void on_error(png_structp png, png_const_charp msg) {
  auto* ctx = static_cast<ReadContext*>(png_get_error_ptr(png));
  std::snprintf(ctx->message, sizeof ctx->message, "%s", msg);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_read(png_structp png, png_bytep out, png_size_t size) {
  auto* ctx = static_cast<ReadContext*>(png_get_io_ptr(png));
  if (size > ctx->data.size() - ctx->offset) png_error(png, "unexpected end of file");
  std::memcpy(out, ctx->data.data() + ctx->offset, size);
  ctx->offset += size;
}

Layout layout_of(int channels, int depth) {
  static constexpr Layout k8[] = {Layout::L8, Layout::La8, Layout::Rgb8, Layout::Rgba8};
  static constexpr Layout k16[] = {Layout::L16, Layout::La16, Layout::Rgb16, Layout::Rgba16};
  return depth == 16 ? k16[channels - 1] : k8[channels - 1];
}

// The layout that the expansions below give, known from the header alone.
Layout expanded_layout(int colour, int depth, bool trns) {
  int ch = colour == PNG_COLOR_TYPE_GRAY         ? 1
           : colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
           : colour == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                                 : 3;
  // libpng drops a tRNS chunk from a picture with an alpha channel.
  if (trns && (colour & PNG_COLOR_MASK_ALPHA) == 0) ++ch;
  return layout_of(ch, depth == 16 ? 16 : 8);
}

bool allocate_into(Picture& out, png_uint_32 width, png_uint_32 height, Layout layout, std::uint64_t allowance) {
  auto pic = allocate_picture(width, height, layout, allowance);
  if (!pic) return false;
  out = std::move(*pic);
  return true;
}

// Returns 0 on success, 1 on a libpng error (message set), 2 on the allowance.
// Only plain data lives in this frame, so the long jump skips no destructor.
int read(ReadContext& ctx) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, on_error, on_warning);
  if (png == nullptr) return 1;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return 1;
  }
  png_set_read_fn(png, &ctx, on_read);
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (trns) png_set_tRNS_to_alpha(png);
  int passes = png_set_interlace_handling(png);
  // png_read_update_info allocates libpng's row buffers, so the header's
  // claim meets the allowance before it.
  if (!allocate_into(*ctx.out, width, height, expanded_layout(colour, depth, trns), ctx.allowance)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return 2;
  }
  png_read_update_info(png, info);
  int ch = png_get_channels(png, info);
  int out_depth = png_get_bit_depth(png, info);
  if (ch < 1 || ch > 4 || (out_depth != 8 && out_depth != 16) || layout_of(ch, out_depth) != ctx.out->layout)
    png_error(png, "unsupported pixel layout");
  const std::size_t stride = static_cast<std::size_t>(width) * bytes_per_pixel(ctx.out->layout);
  if (png_get_rowbytes(png, info) != stride) png_error(png, "unexpected row size");
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, ctx.out->pixels.data() + stride * y, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return 0;
}

}  // namespace

base::Result<Picture> decode_png(Bytes data, std::uint64_t allowance) {
  Picture picture;
  ReadContext ctx;
  ctx.data = data;
  ctx.allowance = allowance;
  ctx.out = &picture;
  int r = read(ctx);
  if (r == 2) return std::unexpected(std::string(kInsufficientMemory));
  if (r == 1) return format_error(Format::Png, ctx.message[0] ? ctx.message : "out of memory");
  return picture;
}

}  // namespace bren_vale::common_tools::picture
