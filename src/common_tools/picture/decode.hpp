#pragma once
// Decoding of a picture held in memory, within the allowance.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common_tools/picture/formats.hpp"
#include "common_tools/picture/picture.hpp"

namespace bren_vale::picture {

using Bytes = std::span<const std::uint8_t>;

// The picture, or the reader's text: "The image format Avif is not supported",
// "Insufficient memory", or "Format error decoding <Name>: <cause>".
Result<Picture> decode_picture(Format format, Bytes data);

// One decoder per family; each checks the allowance before it allocates pixels.
Result<Picture> decode_png(Bytes data);
Result<Picture> decode_jpeg(Bytes data);
Result<Picture> decode_gif(Bytes data);
Result<Picture> decode_webp(Bytes data);
Result<Picture> decode_tiff(Bytes data);
Result<Picture> decode_exr(Bytes data);
Result<Picture> decode_qoi(Bytes data);
Result<Picture> decode_farbfeld(Bytes data);
Result<Picture> decode_pnm(Bytes data);
Result<Picture> decode_ico(Bytes data);
Result<Picture> decode_dds(Bytes data);
// BMP, TGA, Radiance HDR and binary PGM/PPM.
Result<Picture> decode_with_stb(Format format, Bytes data);

std::unexpected<std::string> format_error(Format format, std::string_view cause);

}  // namespace bren_vale::picture
