#pragma once
// Percent-encoding: every byte but ASCII letters and digits becomes %XX.
#include <string>
#include <string_view>

namespace bren_vale::base::codec {

std::string percent_encode(std::string_view bytes);
// "%" with two hex digits (either case) gives that byte; anything else stays.
std::string percent_decode(std::string_view text);

// Lower-case hexadecimal of bytes.
std::string hex_encode(std::string_view bytes);
// The same written to out (room for 2 × size); returns the end.
char* hex_encode_to(std::string_view bytes, char* out);
int hex_digit_value(char c);  // -1 when c is no hex digit

}  // namespace bren_vale::base::codec
