#pragma once
// PNG encoding with libpng: fast compression, a filter chosen per row; and a
// writer of its own for pictures whose rows are all the same.
#include <cstdint>
#include <functional>

#include "common_tools/picture/byte_sink.hpp"
#include "common_tools/picture/picture.hpp"

namespace bren_vale::common_tools::picture {

// Gives the bytes of row y, already in PNG sample order.
using RowSource = std::function<const std::uint8_t*(std::uint32_t y)>;

struct PngHeader {
  std::uint32_t width;
  std::uint32_t height;
  int colour_type;  // PNG_COLOR_TYPE_*
  int bit_depth;
};

// Writes a complete PNG to the sink. The error is the sink's text or the
// encoder's own.
base::Result<void> write_png_rows(const PngHeader& header, const RowSource& rows, ByteSink& sink);

// A PNG of `header.height` copies of one row (grey, grey and alpha, RGB or RGBA).
// Every row takes the Up filter, so each after the first is all zeros; that
// row is compressed once and its compressed form repeated, as a full flush
// before and after it makes it decode the same wherever it stands. The error
// is the sink's text or a short one of its own.
base::Result<void> write_png_repeated_row(const PngHeader& header, const std::uint8_t* row, ByteSink& sink);

// A decoded picture as PNG; float layouts are refused with
// "The decoder for Png does not support the color type `Rgb32F`" (or Rgba32F).
base::Result<void> write_png(const Picture& picture, ByteSink& sink);

}  // namespace bren_vale::common_tools::picture
