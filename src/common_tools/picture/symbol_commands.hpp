#pragma once
// The QR code and Code 39 barcode commands.
#include <string>

#include "base/error.hpp"

namespace bren_vale::common_tools::picture {

// Base64 of a 2048 × 2048 SVG document.
base::Result<std::string> get_qrcode(const std::string& text);
// A 1024 × 1024 grey PNG in the home folder; replies with its path.
base::Result<std::string> export_qrcode(const std::string& text);
// Base64 of the barcode PNG.
base::Result<std::string> get_barcode(const std::string& text);
// The same PNG bytes in a file in the home folder; replies with its path.
base::Result<std::string> export_barcode(const std::string& text);

}  // namespace bren_vale::common_tools::picture
