#pragma once
// Text fields to bytes and bytes to reply texts by DataFormat; failures carry
// the codec's own text.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "common_tools/crypto_algorithm/cipher_kinds.hpp"

namespace bren_vale::common_tools::crypto_algorithm {

// How the text form reads bytes that are not UTF-8.
enum class TextRule { Strict, Lossy };

base::Result<std::string> decode_by_format(std::string_view text, DataFormat format);
// The same; the text form takes the owned text over instead of copying it.
base::Result<std::string> decode_by_format(std::string&& text, DataFormat format);
base::Result<std::string> encode_by_format(std::string_view bytes, DataFormat format, TextRule rule);

// The length of the hex or Base64 text of `size` bytes; 0 for the text form.
std::size_t encoded_size(std::size_t size, DataFormat format);
// Appends the hex or Base64 text of bytes to out (the text form appends
// nothing). A long text can be appended in pieces, every Base64 piece but the
// last a multiple of 3 bytes; with encoded_size reserved up front, out never
// grows on the way.
void append_encoded(std::string& out, std::string_view bytes, DataFormat format);

}  // namespace bren_vale::common_tools::crypto_algorithm
