#pragma once
// QR symbols of a text and the two pictures drawn from them.
#include <qrcodegen/qrcodegen.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.hpp"

namespace bren_vale::common_tools::picture {

// One segment for the whole text (none for the empty text), the smallest
// version at level L, the level raised while it still fits.
base::Result<qrcodegen::QrCode> encode_qr_text(const std::string& text);

struct QrGeometry {
  int module;  // pixels per module
  int margin;  // pixels before the first module, left and top
};
QrGeometry qr_geometry(int picture_size, int modules);

// The SVG document of the symbol in a size × size square.
std::string qr_svg_text(const qrcodegen::QrCode& qr, int size);
// size × size grey bytes: 255 light, 0 dark.
std::vector<std::uint8_t> qr_grey_picture(const qrcodegen::QrCode& qr, int size);

}  // namespace bren_vale::common_tools::picture
