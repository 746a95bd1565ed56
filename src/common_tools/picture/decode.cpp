#include "common_tools/picture/decode.hpp"

namespace bren_vale::common_tools::picture {

// The picture messages read like another image library's, names and all, and so do those of png_writer.cpp,
// picture.hpp and base64/picture_base64.cpp; they are kept on purpose: callers compare them.
std::unexpected<base::Error> format_error(Format format, std::string_view cause) {
  std::string text = "Format error decoding ";
  text.append(format_name(format)).append(": ").append(cause);
  return base::fail(std::move(text));
}

base::Result<Picture> decode_picture(Format format, Bytes data, std::uint64_t allowance) {
  switch (format) {
    case Format::Png: return decode_png(data, allowance);
    case Format::Jpeg: return decode_jpeg(data, allowance);
    case Format::Gif: return decode_gif(data, allowance);
    case Format::WebP: return decode_webp(data, allowance);
    case Format::Tiff: return decode_tiff(data, allowance);
    case Format::OpenExr: return decode_exr(data, allowance);
    case Format::Qoi: return decode_qoi(data, allowance);
    case Format::Farbfeld: return decode_farbfeld(data, allowance);
    case Format::Ico: return decode_ico(data, allowance);
    case Format::Dds: return decode_dds(data, allowance);
    case Format::Pnm: return decode_pnm(data, allowance);
    case Format::Bmp:
    case Format::Tga:
    case Format::Hdr: return decode_with_stb(format, data, allowance);
    case Format::Avif: break;
  }
  return std::unexpected("The image format " + std::string(format_name(format)) + " is not supported");
}

}  // namespace bren_vale::common_tools::picture
