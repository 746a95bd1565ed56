/*
 * Maps request texts to bytes and result bytes to reply text by DataFormat. Hex and Base64 go to
 * the base codecs, while Text passes through. encoded_size and append_encoded let a caller reserve
 * the exact length first and then write encodings straight into an existing string.
 */
#include "common_tools/crypto_algorithm/data_format.hpp"

#include "base/codec/base64.hpp"
#include "base/codec/hex.hpp"
#include "base/codec/utf8.hpp"

namespace bren_vale::common_tools::crypto_algorithm {

base::Result<std::string> decode_by_format(std::string_view text, DataFormat format) {
  switch (format) {
    case DataFormat::Hex: return base::codec::hex_decode(text);
    case DataFormat::Base64: return base::codec::base64_decode(text);
    case DataFormat::Text: break;
  }
  return std::string(text);
}

base::Result<std::string> decode_by_format(std::string&& text, DataFormat format) {
  if (format == DataFormat::Text) return std::move(text);
  return decode_by_format(std::string_view(text), format);
}

base::Result<std::string> encode_by_format(std::string_view bytes, DataFormat format, TextRule rule) {
  switch (format) {
    case DataFormat::Hex: return base::codec::hex_encode(bytes);
    case DataFormat::Base64: return base::codec::base64_encode(bytes);
    case DataFormat::Text: break;
  }
  if (rule == TextRule::Lossy) return base::codec::utf8_lossy(bytes);
  // The strict text form refuses bytes that are not UTF-8 and returns the checker's error; Lossy
  // lets utf8_lossy convert them instead.
  if (auto ok = base::codec::check_utf8(bytes); !ok) return std::unexpected(std::move(ok.error()));
  return std::string(bytes);
}

std::size_t encoded_size(std::size_t size, DataFormat format) {
  switch (format) {
    case DataFormat::Hex: return size * 2;
    case DataFormat::Base64: return base::codec::base64_encoded_size(size);
    case DataFormat::Text: break;
  }
  return 0;
}

void append_encoded(std::string& out, std::string_view bytes, DataFormat format) {
  const std::size_t at = out.size();
  const std::size_t size = at + encoded_size(bytes.size(), format);
  // libstdc++ 12 may pass the grown capacity rather than the size asked for.
  out.resize_and_overwrite(size, [&](char* p, std::size_t) {
    if (format == DataFormat::Hex) base::codec::hex_encode_to(bytes, p + at);
    if (format == DataFormat::Base64) base::codec::base64_encode_to(bytes, p + at);
    return size;
  });
}

}  // namespace bren_vale::common_tools::crypto_algorithm
