#include "common_tools/picture/png_writer.hpp"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

namespace bren_vale::picture {

namespace {

struct WriteContext {
  ByteSink* sink;
  const RowSource* rows;
  char message[256];
};

void on_error(png_structp png, png_const_charp msg) {
  auto* ctx = static_cast<WriteContext*>(png_get_error_ptr(png));
  std::snprintf(ctx->message, sizeof ctx->message, "%s", msg);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t size) {
  auto* ctx = static_cast<WriteContext*>(png_get_io_ptr(png));
  if (!ctx->sink->write(data, size)) {
    ctx->message[0] = '\0';
    png_longjmp(png, 1);
  }
}

void on_flush(png_structp) {}

// No C++ object with a destructor lives in this frame, so the long jump out
// of libpng skips nothing.
bool encode(const PngHeader& h, WriteContext& ctx) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, on_error, on_warning);
  if (png == nullptr) {
    std::snprintf(ctx.message, sizeof ctx.message, "%s", "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &ctx, on_write, on_flush);
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, h.width, h.height, h.bit_depth, h.colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < h.height; ++y) png_write_row(png, const_cast<png_bytep>((*ctx.rows)(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Result<void> write_png_rows(const PngHeader& header, const RowSource& rows, ByteSink& sink) {
  WriteContext ctx{&sink, &rows, {}};
  bool ok = encode(header, ctx);
  if (ok && !sink.flush()) ok = false;
  if (ok) return {};
  if (!sink.error().empty()) return std::unexpected(sink.error());
  return std::unexpected(std::string(ctx.message));
}

Result<void> write_png(const Picture& p, ByteSink& sink) {
  int colour = 0;
  switch (channels(p.layout)) {
    case 1: colour = PNG_COLOR_TYPE_GRAY; break;
    case 2: colour = PNG_COLOR_TYPE_GRAY_ALPHA; break;
    case 3: colour = PNG_COLOR_TYPE_RGB; break;
    default: colour = PNG_COLOR_TYPE_RGB_ALPHA; break;
  }
  if (bytes_per_sample(p.layout) == 4)
    return std::unexpected("The decoder for Png does not support the color type `" + std::string(layout_name(p.layout)) +
                           "`");
  const std::size_t stride = static_cast<std::size_t>(p.width) * bytes_per_pixel(p.layout);
  if (p.pixels.size() < stride * p.height) return std::unexpected(std::string("Invalid image buffer"));
  RowSource rows = [&](std::uint32_t y) { return p.pixels.data() + stride * y; };
  return write_png_rows({p.width, p.height, colour, static_cast<int>(bytes_per_sample(p.layout) * 8)}, rows, sink);
}

}  // namespace bren_vale::picture
