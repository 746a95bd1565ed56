// WebP through libwebp; of an animation the first frame.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

#include "common_tools/picture/decode.hpp"

namespace bren_vale::common_tools::picture {

namespace {

// Maps a libwebp status to the reply text; any unlisted code, including OK, reads "invalid data".
std::string_view status_text(VP8StatusCode code) {
  switch (code) {
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR: return "invalid bitstream";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported feature";
    case VP8_STATUS_SUSPENDED: return "suspended";
    case VP8_STATUS_USER_ABORT: return "aborted";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "not enough data";
    default: return "invalid data";
  }
}

// Decodes only the first frame through the animation decoder, which composites it onto a canvas.
// The picture was sized from the feature probe, so the canvas must have the same size or the call
// fails.
base::Result<Picture> first_frame(Bytes data, std::uint32_t width, std::uint32_t height, std::uint64_t allowance) {
  auto pic = allocate_picture(width, height, Layout::Rgba8, allowance);
  if (!pic) return pic;
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return format_error(Format::WebP, "invalid parameter");
  options.color_mode = MODE_RGBA;
  // Threads are turned off, so decoding stays on the calling thread.
  options.use_threads = 0;
  WebPData webp{data.data(), data.size()};
  WebPAnimDecoder* dec = WebPAnimDecoderNew(&webp, &options);
  if (dec == nullptr) return format_error(Format::WebP, "invalid animation");
  WebPAnimInfo info;
  std::uint8_t* frame = nullptr;
  int timestamp = 0;
  // Each step runs only if the previous one succeeded. frame belongs to the decoder, so it is
  // copied before WebPAnimDecoderDelete frees it.
  bool ok = WebPAnimDecoderGetInfo(dec, &info) && info.canvas_width == width && info.canvas_height == height &&
            WebPAnimDecoderGetNext(dec, &frame, &timestamp) && frame != nullptr;
  if (ok) std::memcpy(pic->pixels.data(), frame, pic->pixels.size());
  // The decoder is deleted on both the success and failure paths.
  WebPAnimDecoderDelete(dec);
  if (!ok) return format_error(Format::WebP, "invalid animation frame");
  return pic;
}

}  // namespace

base::Result<Picture> decode_webp(Bytes data, std::uint64_t allowance) {
  WebPBitstreamFeatures f;
  // Only the bitstream header is read here, to get size, alpha and animation flags before any
  // allocation.
  VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &f);
  if (status != VP8_STATUS_OK) return format_error(Format::WebP, status_text(status));
  if (f.width <= 0 || f.height <= 0) return format_error(Format::WebP, "invalid size");
  auto w = static_cast<std::uint32_t>(f.width), h = static_cast<std::uint32_t>(f.height);
  // Animations always come out as Rgba8, even without alpha.
  if (f.has_animation) return first_frame(data, w, h, allowance);
  auto pic = allocate_picture(w, h, f.has_alpha ? Layout::Rgba8 : Layout::Rgb8, allowance);
  if (!pic) return pic;
  const std::size_t stride = static_cast<std::size_t>(w) * bytes_per_pixel(pic->layout);
  // The Into decoders write straight into the picture with the given stride and return null on bad
  // data or a buffer too small.
  std::uint8_t* done = f.has_alpha
                           ? WebPDecodeRGBAInto(data.data(), data.size(), pic->pixels.data(), pic->pixels.size(),
                                                static_cast<int>(stride))
                           : WebPDecodeRGBInto(data.data(), data.size(), pic->pixels.data(), pic->pixels.size(),
                                               static_cast<int>(stride));
  if (done == nullptr) return format_error(Format::WebP, "invalid bitstream");
  return pic;
}

}  // namespace bren_vale::common_tools::picture
