// GIF through giflib: the first frame on a canvas of the logical screen,
// transparent where the frame does not reach.
#include <gif_lib.h>

#include <cstring>
#include <memory>

#include "common_tools/picture/decode.hpp"

namespace bren_vale::common_tools::picture {

namespace {

// Reader state for on_read: the whole input and how much of it giflib has taken so far.
struct Source {
  Bytes data;
  std::size_t offset = 0;
};

// The callback giflib reads through. It copies at most what is left, so near the end it returns
// fewer bytes than asked for, down to zero, and never reads past the data.
int on_read(GifFileType* gif, GifByteType* out, int size) {
  auto* src = static_cast<Source*>(gif->UserData);
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), src->data.size() - src->offset);
  std::memcpy(out, src->data.data() + src->offset, n);
  src->offset += n;
  return static_cast<int>(n);
}

// Lets unique_ptr close the giflib handle on every return path; the close error is discarded.
struct Closer {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// GifErrorString gives null for a code it does not know, and a fixed text is used then.
std::unexpected<base::Error> gif_error(int code) {
  const char* text = GifErrorString(code);
  return format_error(Format::Gif, text ? text : "invalid data");
}

}  // namespace

base::Result<Picture> decode_gif(Bytes data, std::uint64_t allowance) {
  Source src{data, 0};
  int code = 0;
  std::unique_ptr<GifFileType, Closer> gif(DGifOpen(&src, on_read, &code));
  if (!gif) return gif_error(code);
  // Colour index from the last graphics control extension seen before the frame; -1 matches no
  // index.
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return gif_error(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) return format_error(Format::Gif, "no frame");
    if (type == EXTENSION_RECORD_TYPE) {
      int ext_code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif.get(), &ext_code, &ext) == GIF_ERROR) return gif_error(gif->Error);
      // ext[0] is the block length, so a length of at least four means ext[1] (flags, bit 0 marks
      // transparency) and ext[4] (the index) both exist.
      if (ext_code == GRAPHICS_EXT_FUNC_CODE && ext != nullptr && ext[0] >= 4 && (ext[1] & 1)) transparent = ext[4];
      // The rest of the extension's sub-blocks must be consumed before the next record type can be
      // read.
      while (ext != nullptr)
        if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) return gif_error(gif->Error);
      continue;
    }
    // Other record kinds carry nothing to read here.
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return gif_error(gif->Error);
    const GifImageDesc& d = gif->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (map == nullptr) return format_error(Format::Gif, "no colour table");
    if (d.Width <= 0 || d.Height <= 0) return format_error(Format::Gif, "empty frame");
    // The canvas is the logical screen; when the screen size is zero, the frame's own size is used
    // instead.
    std::uint32_t width = gif->SWidth > 0 ? static_cast<std::uint32_t>(gif->SWidth) : static_cast<std::uint32_t>(d.Width);
    std::uint32_t height = gif->SHeight > 0 ? static_cast<std::uint32_t>(gif->SHeight) : static_cast<std::uint32_t>(d.Height);
    // The buffer starts all zero, so canvas pixels the frame does not cover stay transparent
    // black.
    auto pic = allocate_picture(width, height, Layout::Rgba8, allowance);
    if (!pic) return std::unexpected(pic.error());
    std::vector<GifPixelType> line(static_cast<std::size_t>(d.Width));
    auto put_row = [&](int row) {
      long y = static_cast<long>(d.Top) + row;
      // Rows and columns outside the canvas are dropped. So are transparent indices and indices
      // past the colour table, and those pixels keep their zero.
      if (y < 0 || y >= static_cast<long>(height)) return;
      for (int i = 0; i < d.Width; ++i) {
        long x = static_cast<long>(d.Left) + i;
        int index = line[static_cast<std::size_t>(i)];
        if (x < 0 || x >= static_cast<long>(width) || index == transparent || index >= map->ColorCount) continue;
        std::uint8_t* p = pic->pixels.data() + (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
        const GifColorType& c = map->Colors[index];
        p[0] = c.Red;
        p[1] = c.Green;
        p[2] = c.Blue;
        p[3] = 255;
      }
    };
    if (d.Interlace) {
      // Interlaced lines arrive in four passes. For a height of 10 the rows come as 0, 8, then 4,
      // then 2, 6, then 1, 3, 5, 7, 9.
      static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int row = kStart[pass]; row < d.Height; row += kStep[pass]) {
          if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR) return gif_error(gif->Error);
          put_row(row);
        }
    } else {
      for (int row = 0; row < d.Height; ++row) {
        if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR) return gif_error(gif->Error);
        put_row(row);
      }
    }
    // Only the first frame is decoded; later records are never read.
    return std::move(*pic);
  }
}

}  // namespace bren_vale::common_tools::picture
