#pragma once
// Strict hexadecimal decoding: two digits per byte, either letter case.
#include <string>
#include <string_view>

#include "base/codec/percent.hpp"  // hex_encode, hex_digit_value
#include "base/error.hpp"

namespace bren_vale::base::codec {

// The bytes, or "Odd number of digits" (checked first, whatever the text holds)
// or "Invalid character 'c' at position N" for the first byte that is no digit.
// Both read like another hex library's but are kept on purpose: the SM tabs show them in their toast.
base::Result<std::string> hex_decode(std::string_view text);

}  // namespace bren_vale::base::codec
