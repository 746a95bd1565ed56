#pragma once
// UTF-8 helpers: encoding a scalar, the strict check with its error texts and
// the lenient reading that replaces ill-formed parts with U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace bren_vale::base::codec {

void append_utf8(std::string& out, char32_t cp);

// Length of the well-formed sequence at the start of s, 0 when it is not one.
std::size_t valid_utf8_prefix_len(std::string_view s);

// The first point where s stops being UTF-8: "incomplete utf-8 byte sequence
// from index N" or "invalid utf-8 sequence of L bytes from index N". Both read like another runtime's
// but are kept on purpose: url_decode replies with them and the SM tabs show them in their toast.
base::Result<void> check_utf8(std::string_view s);

// Each maximal ill-formed subsequence becomes one U+FFFD.
std::string utf8_lossy(std::string_view s);

// Decodes one scalar from well-formed UTF-8 at s[i], advancing i.
char32_t next_scalar(std::string_view s, std::size_t& i);

}  // namespace bren_vale::base::codec
