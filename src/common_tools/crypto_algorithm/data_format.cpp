#include "common_tools/crypto_algorithm/data_format.hpp"

#include "common_tools/codec/base64.hpp"
#include "common_tools/codec/hex.hpp"
#include "common_tools/codec/utf8.hpp"

namespace bren_vale::crypto_algorithm {

std::expected<std::string, std::string> decode_by_format(std::string_view text, DataFormat format) {
  switch (format) {
    case DataFormat::Hex: return codec::hex_decode(text);
    case DataFormat::Base64: return codec::base64_decode(text);
    case DataFormat::Text: break;
  }
  return std::string(text);
}

std::expected<std::string, std::string> decode_by_format(std::string&& text, DataFormat format) {
  if (format == DataFormat::Text) return std::move(text);
  return decode_by_format(std::string_view(text), format);
}

std::expected<std::string, std::string> encode_by_format(std::string_view bytes, DataFormat format, TextRule rule) {
  switch (format) {
    case DataFormat::Hex: return codec::hex_encode(bytes);
    case DataFormat::Base64: return codec::base64_encode(bytes);
    case DataFormat::Text: break;
  }
  if (rule == TextRule::Lossy) return codec::utf8_lossy(bytes);
  if (auto ok = codec::check_utf8(bytes); !ok) return std::unexpected(std::move(ok.error()));
  return std::string(bytes);
}

}  // namespace bren_vale::crypto_algorithm
