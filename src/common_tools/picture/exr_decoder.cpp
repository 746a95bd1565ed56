// OpenEXR from memory: RGB or RGBA 32-bit float.
#include <ImfArray.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>

#include <cstring>
#include <exception>

#include "common_tools/picture/decode.hpp"

namespace bren_vale::picture {

namespace {

class MemoryStream final : public Imf::IStream {
 public:
  explicit MemoryStream(Bytes data) : Imf::IStream("memory"), data_(data) {}
  bool read(char c[], int n) override {
    if (n < 0 || static_cast<std::uint64_t>(n) > data_.size() - std::min<std::uint64_t>(pos_, data_.size()))
      throw std::runtime_error("unexpected end of file");
    std::memcpy(c, data_.data() + pos_, static_cast<std::size_t>(n));
    pos_ += static_cast<std::uint64_t>(n);
    return pos_ < data_.size();
  }
  std::uint64_t tellg() override { return pos_; }
  void seekg(std::uint64_t pos) override { pos_ = pos; }

 private:
  Bytes data_;
  std::uint64_t pos_ = 0;
};

}  // namespace

Result<Picture> decode_exr(Bytes data, std::uint64_t allowance) {
  try {
    MemoryStream stream(data);
    Imf::RgbaInputFile file(stream, 1);
    const Imath::Box2i win = file.dataWindow();
    std::int64_t w = static_cast<std::int64_t>(win.max.x) - win.min.x + 1;
    std::int64_t h = static_cast<std::int64_t>(win.max.y) - win.min.y + 1;
    if (w <= 0 || h <= 0) return format_error(Format::OpenExr, "empty data window");
    bool alpha = (file.channels() & Imf::WRITE_A) != 0;
    // The half-float frame buffer and the float picture both count.
    if (!checked_size(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h), alpha ? 24 : 20, allowance))
      return std::unexpected(std::string(kInsufficientMemory));
    auto pic = allocate_picture(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                                alpha ? Layout::Rgba32F : Layout::Rgb32F, allowance);
    if (!pic) return pic;
    Imf::Array2D<Imf::Rgba> pixels(h, w);
    // The library addresses the buffer by data-window coordinates; the base is
    // computed as an integer since it may lie outside the buffer.
    std::uintptr_t base = reinterpret_cast<std::uintptr_t>(&pixels[0][0]) -
                          static_cast<std::uintptr_t>(win.min.x + win.min.y * w) * sizeof(Imf::Rgba);
    file.setFrameBuffer(reinterpret_cast<Imf::Rgba*>(base), 1, static_cast<std::size_t>(w));
    file.readPixels(win.min.y, win.max.y);
    float* out = reinterpret_cast<float*>(pic->pixels.data());
    for (std::int64_t y = 0; y < h; ++y)
      for (std::int64_t x = 0; x < w; ++x) {
        const Imf::Rgba& p = pixels[y][x];
        *out++ = p.r;
        *out++ = p.g;
        *out++ = p.b;
        if (alpha) *out++ = p.a;
      }
    return pic;
  } catch (const std::exception& e) {
    return format_error(Format::OpenExr, e.what());
  }
}

}  // namespace bren_vale::picture
