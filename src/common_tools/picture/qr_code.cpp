/*
 * Turns text into a QR symbol with qrcodegen and draws it either as SVG text or as a square grey
 * raster. Both drawings size and place modules with qr_geometry, so the SVG and the raster put
 * each module at the same pixels, centred with a border.
 */
#include "common_tools/picture/qr_code.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/product.hpp"

namespace bren_vale::common_tools::picture {

namespace {

constexpr std::string_view kAlphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// Whether every character of text is one of set (NUL never is).
bool made_of(const std::string& text, std::string_view set) {
  return std::all_of(text.begin(), text.end(), [&](char c) { return c != '\0' && set.find(c) != std::string_view::npos; });
}

}  // namespace

base::Result<qrcodegen::QrCode> encode_qr_text(const std::string& text) {
  using qrcodegen::QrSegment;
  std::vector<QrSegment> segments;
  if (!text.empty()) {
    // Numeric mode needs every character to be a digit, and alphanumeric mode needs the uppercase
    // set; lowercase letters or any other character fall through to byte mode.
    if (made_of(text, kAlphanumeric.substr(0, 10)))
      segments.push_back(QrSegment::makeNumeric(text.c_str()));
    else if (made_of(text, kAlphanumeric))
      segments.push_back(QrSegment::makeAlphanumeric(text.c_str()));
    else
      segments.push_back(QrSegment::makeBytes(std::vector<std::uint8_t>(text.begin(), text.end())));
  }
  try {
    // The arguments allow versions 1 to 40, let the library choose the mask (-1), and let it raise
    // the error correction level above LOW while the version still fits.
    return qrcodegen::QrCode::encodeSegments(segments, qrcodegen::QrCode::Ecc::LOW, 1, 40, -1, true);
  } catch (const qrcodegen::data_too_long&) {
    // Worded like another QR library's refusal, and kept on purpose: callers compare it.
    return base::fail("the supplied data does not fit any QR Code version");
  }
}

QrGeometry qr_geometry(int picture_size, int modules) {
  // Room is kept for at least one module of border on each side. For example, size 300 with 25
  // modules gives m = 300/27 = 11 and margin (300 − 275)/2 = 12.
  int m = picture_size / (modules + 2);
  return {m, (picture_size - m * modules) / 2};
}

std::string qr_svg_text(const qrcodegen::QrCode& qr, int size) {
  const int n = qr.getSize();
  const QrGeometry g = qr_geometry(size, n);
  const std::string s = std::to_string(size), m = std::to_string(g.module);
  std::string out;
  out.reserve(32768);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg width=\"" + s + "\" height=\"" + s +
         "\" shape-rendering=\"crispEdges\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">\n";
  out += "\t<desc>";
  out += base::product::kName;
  out += " ";
  out += base::product::kVersion;
  out += "</desc>\n";
  out += "\t<rect width=\"" + s + "\" height=\"" + s + "\" fill=\"#FFF\"/>\n";
  out += "\t<path d=\"";
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      if (!qr.getModule(x, y)) continue;
      const std::string px = std::to_string(g.margin + x * g.module), py = std::to_string(g.margin + y * g.module);
      // Each dark module becomes its own closed square subpath: a move to its top-left corner, a
      // step right and down by one module, then back to the corner's x and y.
      out.append("M").append(px).append(" ").append(py);
      out.append("h").append(m).append("v").append(m);
      out.append("H").append(px).append("V").append(py);
    }
  out += "\"/>\n</svg>";
  return out;
}

std::vector<std::uint8_t> qr_grey_picture(const qrcodegen::QrCode& qr, int size) {
  const int n = qr.getSize();
  const QrGeometry g = qr_geometry(size, n);
  std::vector<std::uint8_t> raster(static_cast<std::size_t>(size) * size, 255);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      if (!qr.getModule(x, y)) continue;
      for (int row = 0; row < g.module; ++row) {
        // The raster is row-major with size bytes per row, so pixel row r of a module starts at
        // r·size plus the left margin and the module's x offset.
        std::uint8_t* p = raster.data() + static_cast<std::size_t>(g.margin + y * g.module + row) * size + g.margin +
                          x * g.module;
        std::memset(p, 0, static_cast<std::size_t>(g.module));
      }
    }
  return raster;
}

}  // namespace bren_vale::common_tools::picture
