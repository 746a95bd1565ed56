#include "common_tools/picture/decode.hpp"

namespace bren_vale::picture {

std::unexpected<std::string> format_error(Format format, std::string_view cause) {
  std::string text = "Format error decoding ";
  text.append(format_name(format)).append(": ").append(cause);
  return std::unexpected(std::move(text));
}

Result<Picture> decode_picture(Format format, Bytes data) {
  switch (format) {
    case Format::Png: return decode_png(data);
    case Format::Jpeg: return decode_jpeg(data);
    case Format::Gif: return decode_gif(data);
    case Format::WebP: return decode_webp(data);
    case Format::Tiff: return decode_tiff(data);
    case Format::OpenExr: return decode_exr(data);
    case Format::Qoi: return decode_qoi(data);
    case Format::Farbfeld: return decode_farbfeld(data);
    case Format::Ico: return decode_ico(data);
    case Format::Dds: return decode_dds(data);
    case Format::Pnm: return decode_pnm(data);
    case Format::Bmp:
    case Format::Tga:
    case Format::Hdr: return decode_with_stb(format, data);
    case Format::Avif: break;
  }
  return std::unexpected("The image format " + std::string(format_name(format)) + " is not supported");
}

}  // namespace bren_vale::picture
