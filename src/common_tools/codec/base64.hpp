#pragma once
// Standard-alphabet Base64 with "=" padding; decoding is canonical and names
// the first fault with a fixed text.
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace bren_vale::codec {

std::string base64_encode(std::string_view bytes);
// The same into a buffer of base64_encoded_size(bytes.size()) bytes.
std::size_t base64_encoded_size(std::size_t byte_count);
void base64_encode_to(std::string_view bytes, char* out);
// The decoded bytes, or one of: "Invalid byte {}, offset {}.",
// "Encoded text cannot have a 6-bit remainder.", "Invalid last symbol {}, offset {}.",
// "Invalid padding".
std::expected<std::string, std::string> base64_decode(std::string_view text);

}  // namespace bren_vale::codec
