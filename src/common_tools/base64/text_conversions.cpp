/*
 * Offers the same Base64 functions under bren_vale::base64, together with width and URL
 * conversions. to_dbc maps ASCII to its full-width form and space to U+3000, dropping everything
 * else. to_cdb maps back only U+FF01 to U+FF5E and copies the bytes of any other character as they
 * stand. url_decode refuses a result that is not valid UTF-8.
 */
#include "common_tools/base64/text_conversions.hpp"

#include "base/codec/base64.hpp"
#include "base/codec/percent.hpp"
#include "base/codec/utf8.hpp"

namespace bren_vale::base64 {

base::Result<std::string> base64_encode(std::string_view source) { return codec::base64_encode(source); }

base::Result<base::StreamedText> base64_encode_reply(std::string_view source) {
  // Whole groups of three bytes per piece, so that only the last one pads.
  constexpr std::size_t kPieceBytes = 3 << 18;
  return base::StreamedText{codec::base64_encoded_size(source.size()), [source](const base::StreamedText::Piece& piece) {
                             std::string buffer(codec::base64_encoded_size(kPieceBytes), '\0');
                             for (std::size_t at = 0; at < source.size(); at += kPieceBytes) {
                               const std::string_view bytes = source.substr(at, kPieceBytes);
                               codec::base64_encode_to(bytes, buffer.data());
                               piece(std::string_view(buffer).substr(0, codec::base64_encoded_size(bytes.size())));
                             }
                           },
                           /*verbatim=*/true};
}

base::Result<std::string> base64_decode(std::string_view source) {
  auto bytes = codec::base64_decode(source);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  return codec::utf8_lossy(*bytes);
}

base::Result<std::string> to_dbc(std::string_view source) {
  std::string out;
  // Every full-width character takes three bytes in UTF-8, so three times the input length is
  // reserved.
  out.reserve(source.size() * 3);
  for (std::size_t i = 0; i < source.size();) {
    const char32_t c = codec::next_scalar(source, i);
    // Space needs its own case, because 0x20 + 0xFEE0 would give U+FF00 rather than an ideographic
    // space.
    if (c == U' ')
      codec::append_utf8(out, U'\u3000');
    else if (c < 0x80)
      codec::append_utf8(out, c + 0xFEE0);
  }
  return out;
}

base::Result<std::string> to_cdb(std::string_view source) {
  std::string out;
  out.reserve(source.size());
  for (std::size_t i = 0; i < source.size();) {
    // The start offset is kept so that an unmapped character is copied in its original bytes.
    const std::size_t start = i;
    const char32_t c = codec::next_scalar(source, i);
    // U+FF21 - 0xFEE0 gives 0x41 'A'; U+3000 falls outside this range and stays full-width.
    if (c >= 0xFEE1 && c <= 0xFF5E)
      codec::append_utf8(out, c - 0xFEE0);
    else
      out.append(source.substr(start, i - start));
  }
  return out;
}

base::Result<std::string> url_encode(std::string_view source) { return codec::percent_encode(source); }

base::Result<std::string> url_decode(std::string_view source) {
  std::string bytes = codec::percent_decode(source);
  // Percent-decoding can produce any bytes, so the result is checked before it is returned as
  // text.
  if (auto ok = codec::check_utf8(bytes); !ok) return std::unexpected(std::move(ok.error()));
  return bytes;
}

}  // namespace bren_vale::base64
