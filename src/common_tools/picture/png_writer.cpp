/*
 * Encodes pictures as PNG into a ByteSink in two ways. write_png checks a decoded Picture's layout
 * and buffer size, then hands its rows to write_png_rows, which drives libpng through encode.
 * libpng errors and sink failures reach on_error and on_write, which fill the shared WriteContext
 * message and long-jump back to encode's setjmp. write_png_repeated_row works without libpng: it
 * deflates one filtered first row and one all-zero Up row with zlib, repeats the second's
 * compressed bytes, rebuilds the Adler-32 arithmetically and writes the signature and chunks
 * itself with write_chunk.
 */
#include "common_tools/picture/png_writer.hpp"

#include <png.h>
#include <zlib.h>

#include <climits>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace bren_vale::common_tools::picture {

namespace {

// Shared by encode and the libpng callbacks through libpng's error and io pointers; message holds
// the text that write_png_rows returns when the sink has none.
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
    // An empty message lets the sink's own error text be the one write_png_rows reports.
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
  // The setjmp comes before any libpng call that can fail, so every on_error and on_write long
  // jump lands here and frees the structs.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &ctx, on_write, on_flush);
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_set_compression_level(png, Z_BEST_SPEED);
  // All filters are enabled, so libpng picks a filter for each row.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, h.width, h.height, h.bit_depth, h.colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  // Rows are pulled one at a time from the RowSource, so the picture is never copied whole; each
  // pointer must stay valid until png_write_row returns.
  for (std::uint32_t y = 0; y < h.height; ++y) png_write_row(png, const_cast<png_bytep>((*ctx.rows)(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

void put_u32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

bool write_chunk(ByteSink& sink, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[8], crc[4];
  put_u32(head, static_cast<std::uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  // The PNG CRC covers the chunk type and data but not the length, so the length bytes are left
  // out of the sum.
  uLong sum = crc32(0, head + 4, 4);
  if (size > 0) sum = crc32_z(sum, data, size);  // a null buffer would restart the sum
  put_u32(crc, static_cast<std::uint32_t>(sum));
  return sink.write(head, 8) && (size == 0 || sink.write(data, size)) && sink.write(crc, 4);
}

// Raw deflate of one input with the given flush, appended to out.
bool deflate_into(z_stream& z, const std::uint8_t* in, std::size_t size, int flush, std::vector<std::uint8_t>& out) {
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = static_cast<uInt>(size);
  std::uint8_t buffer[16384];
  // The loop drains output in 16 KiB pieces and stops only when deflate leaves room in the buffer
  // and has consumed all input. For Z_FINISH this means the stream end has been written.
  do {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    const int r = deflate(&z, flush);
    if (r == Z_STREAM_ERROR) return false;
    out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
  } while (z.avail_out == 0 || z.avail_in > 0);
  return true;
}

int channels_of(int colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
  }
}

}  // namespace

base::Result<void> write_png_rows(const PngHeader& header, const RowSource& rows, ByteSink& sink) {
  WriteContext ctx{&sink, &rows, {}};
  bool ok = encode(header, ctx);
  // A successful encode is only reported once the sink has also flushed.
  if (ok && !sink.flush()) ok = false;
  if (ok) return {};
  // A sink error takes precedence over the libpng message.
  if (!sink.error().empty()) return std::unexpected(sink.error());
  return std::unexpected(std::string(ctx.message));
}

base::Result<void> write_png(const Picture& p, ByteSink& sink) {
  int colour = 0;
  switch (channels(p.layout)) {
    case 1: colour = PNG_COLOR_TYPE_GRAY; break;
    case 2: colour = PNG_COLOR_TYPE_GRAY_ALPHA; break;
    case 3: colour = PNG_COLOR_TYPE_RGB; break;
    // Four channels land in the default branch, which makes RGBA the fallback for any other count.
    default: colour = PNG_COLOR_TYPE_RGB_ALPHA; break;
  }
  // "decoder" in an encoder's refusal reads like a slip but is kept, as the other picture messages are (decode.cpp).
  if (bytes_per_sample(p.layout) == 4)
    return std::unexpected("The decoder for Png does not support the color type `" + std::string(layout_name(p.layout)) +
                           "`");
  // Samples are already most significant byte first, which is PNG's order, so rows go to libpng
  // unchanged. The header's bit depth is 8 or 16 because 32-bit layouts were refused above.
  const std::size_t stride = static_cast<std::size_t>(p.width) * bytes_per_pixel(p.layout);
  if (p.pixels.size() < stride * p.height) return std::unexpected(std::string("Invalid image buffer"));
  // The lambda captures p and stride by reference, which holds because write_png_rows returns
  // before they go out of scope.
  RowSource rows = [&](std::uint32_t y) { return p.pixels.data() + stride * y; };
  return write_png_rows({p.width, p.height, colour, static_cast<int>(bytes_per_sample(p.layout) * 8)}, rows, sink);
}

base::Result<void> write_png_repeated_row(const PngHeader& h, const std::uint8_t* row, ByteSink& sink) {
  const int channels = channels_of(h.colour_type);
  // The stride rounds bits up to bytes. For example, width 3 in RGB at depth 16 gives (3·3·16+7)/8
  // = 18 bytes.
  const std::uint64_t stride = (std::uint64_t{h.width} * channels * h.bit_depth + 7) / 8;
  if (channels == 0 || (h.bit_depth != 8 && h.bit_depth != 16) || h.width == 0 || h.height == 0 ||
      h.width > INT_MAX || h.height > INT_MAX || stride >= UINT_MAX)
    return std::unexpected(std::string("Invalid image size or colour type"));

  // The filtered rows: the first against a row of zeros is itself, the others are zeros.
  std::vector<std::uint8_t> first(stride + 1, 2), up(stride + 1, 0);
  std::memcpy(first.data() + 1, row, stride);
  // 2 is the Up filter type that PNG puts at the start of each filtered row.
  up[0] = 2;

  z_stream z{};
  // Runs of equal bytes are all these rows hold, and run-length matching finds them fastest.
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK)
    return std::unexpected(std::string(z.msg ? z.msg : "zlib failed"));
  std::vector<std::uint8_t> head = {0x78, 0x01}, repeated, tail;  // zlib header: 32 KiB window, fastest
  bool ok = deflate_into(z, first.data(), first.size(), Z_FULL_FLUSH, head) &&
            deflate_into(z, up.data(), up.size(), Z_FULL_FLUSH, repeated) &&
            deflate_into(z, nullptr, 0, Z_FINISH, tail);
  deflateEnd(&z);
  if (!ok) return std::unexpected(std::string("zlib failed"));

  uLong adler = adler32_z(adler32(0, nullptr, 0), first.data(), first.size());
  const uLong adler_up = adler32_z(adler32(0, nullptr, 0), up.data(), up.size());
  // The checksum of the uncompressed stream is the first row's sum combined once per repeated row,
  // so the zero rows are never built. A height of 1 leaves only the first row's sum.
  for (std::uint32_t y = 1; y < h.height; ++y) adler = adler32_combine(adler, adler_up, static_cast<z_off_t>(up.size()));
  // The 4 extra bytes hold the Adler-32 trailer. The resize below adds them zeroed, and put_u32
  // then fills them.
  const std::size_t size = head.size() + repeated.size() * (h.height - 1) + tail.size() + 4;
  if (size > INT_MAX) return std::unexpected(std::string("Invalid image size or colour type"));
  std::vector<std::uint8_t> idat;
  idat.reserve(size);
  idat.insert(idat.end(), head.begin(), head.end());
  for (std::uint32_t y = 1; y < h.height; ++y) idat.insert(idat.end(), repeated.begin(), repeated.end());
  idat.insert(idat.end(), tail.begin(), tail.end());
  idat.resize(size);
  put_u32(idat.data() + size - 4, static_cast<std::uint32_t>(adler));

  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::uint8_t ihdr[13];
  put_u32(ihdr, h.width);
  put_u32(ihdr + 4, h.height);
  ihdr[8] = static_cast<std::uint8_t>(h.bit_depth);
  ihdr[9] = static_cast<std::uint8_t>(h.colour_type);
  ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filtering, no interlace
  // The chunks are written in the required order, and the result is only a success once the sink
  // has flushed.
  if (sink.write(kSignature, sizeof kSignature) && write_chunk(sink, "IHDR", ihdr, sizeof ihdr) &&
      write_chunk(sink, "IDAT", idat.data(), idat.size()) && write_chunk(sink, "IEND", nullptr, 0) && sink.flush())
    return {};
  return std::unexpected(sink.error());
}

}  // namespace bren_vale::common_tools::picture
