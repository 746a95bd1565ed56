// OpenEXR from memory: RGB or RGBA 32-bit float.
#include <ImfArray.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <optional>

#include "common_tools/picture/byte_reader.hpp"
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

struct Claim {
  std::optional<Imath::Box2i> window;  // of the first part
  bool alpha = false;
};

std::optional<std::string_view> text_at(Bytes d, std::size_t& pos) {
  auto end = std::find(d.begin() + static_cast<std::ptrdiff_t>(pos), d.end(), 0);
  if (end == d.end()) return std::nullopt;
  std::string_view t(reinterpret_cast<const char*>(d.data()) + pos, static_cast<std::size_t>(end - d.begin()) - pos);
  pos += t.size() + 1;
  return t;
}

bool has_alpha_channel(Bytes list) {
  std::size_t pos = 0;
  while (auto name = text_at(list, pos)) {
    if (name->empty()) break;
    if (*name == "A") return true;
    pos += 16;  // pixel type, linearity, reserved bytes and sampling
    if (pos > list.size()) break;
  }
  return false;
}

// Walks the attributes of every header before OpenEXR reads them: the library
// sets aside as many bytes as an attribute's size field says before it reads
// the value, so a size beyond the end of the data is refused here. Anything
// else that is wrong with a header is left for the library to report.
base::Result<Claim> read_claim(Bytes d) {
  Claim claim;
  auto version = le32(d, 4);
  if (!version) return claim;
  const bool multipart = (*version & 0x1000) != 0;
  std::size_t pos = 8;
  for (bool first = true;; first = false) {
    // The headers of a multi-part file end with an empty one.
    if (multipart && pos < d.size() && d[pos] == 0) return claim;
    for (;;) {
      auto name = text_at(d, pos);
      if (!name) return claim;
      if (name->empty()) break;
      auto type = text_at(d, pos);
      auto size = le32(d, pos);
      if (!type || !size) return claim;
      pos += 4;
      const auto n = static_cast<std::int32_t>(*size);
      if (n < 0) return claim;
      if (static_cast<std::size_t>(n) > d.size() - pos) return format_error(Format::OpenExr, "unexpected end of file");
      Bytes value = d.subspan(pos, static_cast<std::size_t>(n));
      if (first && *name == "dataWindow" && *type == "box2i" && n == 16) {
        auto at = [&](std::size_t k) { return static_cast<int>(static_cast<std::int32_t>(*le32(value, 4 * k))); };
        claim.window = Imath::Box2i({at(0), at(1)}, {at(2), at(3)});
      }
      if (first && *name == "channels" && *type == "chlist") claim.alpha = has_alpha_channel(value);
      pos += static_cast<std::size_t>(n);
    }
    if (!multipart || pos >= d.size()) return claim;
  }
}

std::int64_t extent(int min, int max) { return static_cast<std::int64_t>(max) - min + 1; }

// The float picture and the half-float frame buffer it is read through both
// count. An empty window is left for the caller to refuse.
bool fits(const Imath::Box2i& win, bool alpha, std::uint64_t allowance) {
  const std::int64_t w = extent(win.min.x, win.max.x), h = extent(win.min.y, win.max.y);
  return w <= 0 || h <= 0 ||
         checked_size(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h), alpha ? 24 : 20, allowance);
}

}  // namespace

base::Result<Picture> decode_exr(Bytes data, std::uint64_t allowance) {
  auto claim = read_claim(data);
  if (!claim) return std::unexpected(claim.error());
  // The library sizes its line buffers from the data window as it opens the file.
  if (claim->window && !fits(*claim->window, claim->alpha, allowance))
    return std::unexpected(std::string(kInsufficientMemory));
  try {
    MemoryStream stream(data);
    Imf::RgbaInputFile file(stream, 1);
    const Imath::Box2i win = file.dataWindow();
    const std::int64_t w = extent(win.min.x, win.max.x), h = extent(win.min.y, win.max.y);
    if (w <= 0 || h <= 0) return format_error(Format::OpenExr, "empty data window");
    bool alpha = (file.channels() & Imf::WRITE_A) != 0;
    if (!fits(win, alpha, allowance)) return std::unexpected(std::string(kInsufficientMemory));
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
  } catch (const std::bad_alloc&) {
    // The allocator's message is no decoder text.
    return std::unexpected(std::string(kInsufficientMemory));
  } catch (const std::exception& e) {
    return format_error(Format::OpenExr, e.what());
  }
}

}  // namespace bren_vale::picture
