// OpenEXR from memory: RGB or RGBA 32-bit float.
#include <ImfArray.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common_tools/picture/byte_reader.hpp"
#include "common_tools/picture/decode.hpp"

namespace bren_vale::common_tools::picture {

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

// A name as the library reads one: up to 255 bytes and a NUL. Longer ones it
// refuses on its own.
std::optional<std::string_view> name_at(Bytes d, std::size_t& pos) {
  constexpr std::size_t kLongest = 256;
  Bytes rest = d.subspan(std::min(pos, d.size()));
  rest = rest.first(std::min(rest.size(), kLongest));
  auto end = std::find(rest.begin(), rest.end(), 0);
  if (end == rest.end()) return std::nullopt;
  std::string_view t(reinterpret_cast<const char*>(rest.data()), static_cast<std::size_t>(end - rest.begin()));
  pos += t.size() + 1;
  return t;
}

// Values the library reads with a fixed layout, whatever the size field says.
std::optional<std::size_t> fixed_size(std::string_view type) {
  static constexpr std::pair<std::string_view, std::size_t> kFixed[] = {
      {"box2i", 16},   {"box2f", 16},         {"chromaticities", 32}, {"compression", 1}, {"deepImageState", 1},
      {"double", 8},   {"envmap", 1},         {"float", 4},           {"int", 4},         {"keycode", 28},
      {"lineOrder", 1}, {"m33f", 36},         {"m33d", 72},           {"m44f", 64},       {"m44d", 128},
      {"rational", 8}, {"tiledesc", 9},       {"timecode", 8},        {"v2i", 8},         {"v2f", 8},
      {"v2d", 16},     {"v3i", 12},           {"v3f", 12},            {"v3d", 24}};
  for (const auto& [name, size] : kFixed)
    if (name == type) return size;
  return std::nullopt;
}

// The attributes that every header has before it is read: the library reads
// one of these names only with its own type, and stops otherwise.
std::optional<std::string_view> predefined_type(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> kPredefined[] = {
      {"displayWindow", "box2i"}, {"dataWindow", "box2i"},  {"pixelAspectRatio", "float"},
      {"screenWindowCenter", "v2f"}, {"screenWindowWidth", "float"}, {"lineOrder", "lineOrder"},
      {"compression", "compression"}, {"channels", "chlist"}};
  for (const auto& [n, type] : kPredefined)
    if (n == name) return type;
  return std::nullopt;
}

// Where an attribute's value ends as the library reads it, or nothing when the
// library stops there with an error of its own. A size that the library would
// set aside before reading, beyond the end of the data, is refused.
struct ValueEnd {
  std::optional<std::size_t> end;
  bool beyond_data = false;
  bool alpha = false;  // a channel list naming "A"
};

ValueEnd value_end(Bytes d, std::size_t pos, std::string_view type, std::uint32_t size_field) {
  const std::size_t left = d.size() - std::min(pos, d.size());
  const auto claim = [&](std::uint64_t n) -> ValueEnd {
    if (n > left) return {std::nullopt, true};
    return {pos + static_cast<std::size_t>(n)};
  };
  if (auto fixed = fixed_size(type)) return {pos + *fixed};
  if (type == "chlist") {
    // Read to the empty name that ends the list, whatever the size says.
    ValueEnd r;
    for (;;) {
      auto name = name_at(d, pos);
      if (!name) return {};
      if (name->empty()) break;
      if (*name == "A") r.alpha = true;
      pos += 16;  // pixel type, linearity, reserved bytes and sampling
    }
    r.end = pos;
    return r;
  }
  if (type == "stringvector") {
    // Strings with a length each, until the size field is used up.
    std::uint64_t read = 0;
    while (read < size_field) {
      auto length = le32(d, pos);
      if (!length) return {};
      const auto n = static_cast<std::int32_t>(*length);
      if (n < 0) return {};
      pos += 4;
      ValueEnd s = claim(static_cast<std::uint64_t>(n));
      if (!s.end) return s;
      pos = *s.end;
      read += 4 + static_cast<std::uint64_t>(n);
    }
    return {pos};
  }
  if (type == "floatvector") return claim(size_field / 4 * 4);
  if (type == "preview") {
    auto w = le32(d, pos), h = le32(d, pos + 4);
    if (!w || !h || static_cast<std::int32_t>(*w) < 0 || static_cast<std::int32_t>(*h) < 0) return {};
    pos += 8;
    return claim(std::uint64_t{*w} * *h * 4);  // four bytes a pixel
  }
  // Strings, manifests and types the library does not know: the size field.
  return claim(size_field);
}

// Walks the headers before OpenEXR reads them, the way the library will, so
// that every size it sets aside memory for is checked against the data first.
// Anything else that is wrong with a header is left for the library to report.
base::Result<Claim> read_claim(Bytes d) {
  Claim claim;
  auto version = le32(d, 4);
  if (!version) return claim;
  const bool multipart = (*version & 0x1000) != 0;
  std::size_t pos = 8;
  for (bool first = true;; first = false) {
    // The headers of a multi-part file end with an empty one.
    if (multipart && pos < d.size() && d[pos] == 0) return claim;
    std::vector<std::pair<std::string_view, std::string_view>> read;  // name and type, as read so far
    for (;;) {
      auto name = name_at(d, pos);
      if (!name) return claim;
      if (name->empty()) break;
      auto type = name_at(d, pos);
      auto size = le32(d, pos);
      if (!type || !size || static_cast<std::int32_t>(*size) < 0) return claim;
      pos += 4;
      auto known = predefined_type(*name);
      for (const auto& [n, t] : read)
        if (n == *name) known = t;
      if (known && *known != *type) return claim;
      read.emplace_back(*name, *type);
      ValueEnd end = value_end(d, pos, *type, *size);
      if (end.beyond_data) return format_error(Format::OpenExr, "unexpected end of file");
      if (!end.end) return claim;
      if (first && *name == "dataWindow") {
        auto at = [&](std::size_t k) -> std::optional<int> {
          auto v = le32(d, pos + 4 * k);
          if (!v) return std::nullopt;
          return static_cast<int>(static_cast<std::int32_t>(*v));
        };
        auto x0 = at(0), y0 = at(1), x1 = at(2), y1 = at(3);
        if (!x1 || !y1) return claim;
        claim.window = Imath::Box2i({*x0, *y0}, {*x1, *y1});
      }
      if (first && *name == "channels") claim.alpha = end.alpha;
      pos = *end.end;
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

}  // namespace bren_vale::common_tools::picture
