#pragma once
// The QR code and Code 39 barcode commands.
#include <string>

#include "common_tools/cmd/command_error.hpp"

namespace bren_vale::picture {

// Base64 of a 2048 × 2048 SVG document.
cmd::CommandResult<std::string> get_qrcode(const std::string& text);
// A 1024 × 1024 grey PNG in the home folder; replies with its path.
cmd::CommandResult<std::string> export_qrcode(const std::string& text);
// Base64 of the barcode PNG.
cmd::CommandResult<std::string> get_barcode(const std::string& text);
// The same PNG bytes in a file in the home folder; replies with its path.
cmd::CommandResult<std::string> export_barcode(const std::string& text);

}  // namespace bren_vale::picture
