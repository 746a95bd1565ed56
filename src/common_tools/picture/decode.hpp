#pragma once
// Decoding of a picture held in memory, within the allowance.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common_tools/picture/formats.hpp"
#include "common_tools/picture/picture.hpp"

namespace bren_vale::common_tools::picture {

using Bytes = std::span<const std::uint8_t>;

// The picture, or the reader's text: "The image format Avif is not supported",
// "Insufficient memory", or "Format error decoding <Name>: <cause>".
base::Result<Picture> decode_picture(Format format, Bytes data, std::uint64_t allowance = kAllowance);

// One decoder per family; each checks what the header claims against the
// allowance before it, or the library it drives, allocates anything for it.
// PNG keeps a default, since our own PNGs are read back with it.
base::Result<Picture> decode_png(Bytes data, std::uint64_t allowance = kAllowance);
base::Result<Picture> decode_jpeg(Bytes data, std::uint64_t allowance);
base::Result<Picture> decode_gif(Bytes data, std::uint64_t allowance);
base::Result<Picture> decode_webp(Bytes data, std::uint64_t allowance);
base::Result<Picture> decode_tiff(Bytes data, std::uint64_t allowance);
base::Result<Picture> decode_exr(Bytes data, std::uint64_t allowance);
base::Result<Picture> decode_qoi(Bytes data, std::uint64_t allowance);
base::Result<Picture> decode_farbfeld(Bytes data, std::uint64_t allowance);
base::Result<Picture> decode_pnm(Bytes data, std::uint64_t allowance);
base::Result<Picture> decode_ico(Bytes data, std::uint64_t allowance);
base::Result<Picture> decode_dds(Bytes data, std::uint64_t allowance);
// BMP, TGA, Radiance HDR and binary PGM/PPM.
base::Result<Picture> decode_with_stb(Format format, Bytes data, std::uint64_t allowance);

std::unexpected<base::Error> format_error(Format format, std::string_view cause);

}  // namespace bren_vale::common_tools::picture
