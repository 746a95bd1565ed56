#pragma once
// Standard-alphabet Base64 with "=" padding; decoding is canonical and names
// the first fault with a fixed text.
#include <cstddef>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace bren_vale::base::codec {

std::string base64_encode(std::string_view bytes);
constexpr std::size_t base64_encoded_size(std::size_t size) { return (size + 2) / 3 * 4; }
// The same written to out (room for base64_encoded_size); returns the end.
// Pieces of one long text can be written one after the other when every piece
// but the last is a multiple of 3 bytes long.
char* base64_encode_to(std::string_view bytes, char* out);
// The decoded bytes, or one of: "Invalid byte {}, offset {}.",
// "Encoded text cannot have a 6-bit remainder.", "Invalid last symbol {}, offset {}.",
// "Invalid padding". They read like another Base64 library's but are kept on purpose: base64_decode
// replies with them and the SM tabs show them in their toast.
base::Result<std::string> base64_decode(std::string_view text);

}  // namespace bren_vale::base::codec
