/*
 * Base64-encodes text either whole or as a reply streamed in pieces, and decodes Base64 back into
 * text, passing bytes that are not valid UTF-8 through utf8_lossy rather than refusing them.
 */
#include "common_tools/base64/text_base64.hpp"

#include "base/codec/base64.hpp"
#include "base/codec/utf8.hpp"

namespace bren_vale::common_tools::base64 {

base::Result<std::string> base64_encode(std::string_view source) { return base::codec::base64_encode(source); }

base::Result<base::StreamedText> base64_encode_reply(std::string_view source) {
  // Whole groups of three bytes per piece, so that only the last one pads.
  constexpr std::size_t kPieceBytes = 3 << 18;
  // The total length is declared up front from the whole source, before any piece is written.
  return base::StreamedText{
      base::codec::base64_encoded_size(source.size()),
      [source](const base::StreamedText::Piece& piece) {
        // One buffer sized for a full piece of 786432 bytes, which is 1048576 characters, is
        // reused for every piece.
        std::string buffer(base::codec::base64_encoded_size(kPieceBytes), '\0');
        for (std::size_t at = 0; at < source.size(); at += kPieceBytes) {
          const std::string_view bytes = source.substr(at, kPieceBytes);
          base::codec::base64_encode_to(bytes, buffer.data());
          // Only the encoded length of this piece is sent: a 1000000-byte source gives pieces of
          // 786432 and 213568 bytes, and only the second pads.
          piece(std::string_view(buffer).substr(0, base::codec::base64_encoded_size(bytes.size())));
        }
      },
      /*verbatim=*/true};
}

base::Result<std::string> base64_decode(std::string_view source) {
  auto bytes = base::codec::base64_decode(source);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  return base::codec::utf8_lossy(*bytes);
}

}  // namespace bren_vale::common_tools::base64
