#pragma once
// Text fields to bytes and bytes to reply texts by DataFormat; failures carry
// the codec's own text.
#include <expected>
#include <string>
#include <string_view>

#include "common_tools/crypto_algorithm/cipher_request.hpp"

namespace bren_vale::crypto_algorithm {

// How the text form reads bytes that are not UTF-8.
enum class TextRule { Strict, Lossy };

std::expected<std::string, std::string> decode_by_format(std::string_view text, DataFormat format);
// The same; the text form takes the owned text over instead of copying it.
std::expected<std::string, std::string> decode_by_format(std::string&& text, DataFormat format);
std::expected<std::string, std::string> encode_by_format(std::string_view bytes, DataFormat format, TextRule rule);

}  // namespace bren_vale::crypto_algorithm
