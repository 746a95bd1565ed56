/*
 * Converts bytes to percent-escaped text and back, and to lower-case hex. Encoding looks each byte
 * up in a 256-entry table built at compile time. Decoding reads escapes with hex_digit_value and
 * keeps any malformed escape as literal text.
 */
#include "common_tools/codec/percent.hpp"

#include <array>

namespace bren_vale::codec {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

namespace {

// For each byte: its three output characters and how many of them it uses.
struct Escape {
  char text[3];
  unsigned char length;
};

constexpr std::array<Escape, 256> make_escapes() {
  constexpr char kUpper[] = "0123456789ABCDEF";
  std::array<Escape, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // Only ASCII letters and digits stay as themselves; any other byte becomes upper-case %XY,
    // e.g. byte 0x20 gives "%20".
    t[c] = keep ? Escape{{static_cast<char>(c), 0, 0}, 1} : Escape{{'%', kUpper[c >> 4], kUpper[c & 15]}, 3};
  }
  return t;
}
constexpr auto kEscapes = make_escapes();

}  // namespace

std::string percent_encode(std::string_view bytes) {
  // No byte needs more than three characters, so each three-character write stays inside the
  // buffer; "a b" fills 5 of the 9 characters before the resize.
  std::string out(bytes.size() * 3, '\0');
  char* o = out.data();
  for (unsigned char c : bytes) {
    const Escape& e = kEscapes[c];
    // Writing all three characters and advancing by the used length avoids a branch.
    o[0] = e.text[0];
    o[1] = e.text[1];
    o[2] = e.text[2];
    o += e.length;
  }
  out.resize(o - out.data());
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits after it, as in "%zz" or a trailing "%4", is copied literally
    // one character at a time.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_digit_value(text[i + 1]), lo = hex_digit_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string hex_encode(std::string_view bytes) {
  static constexpr char kLower[] = "0123456789abcdef";
  std::string out(bytes.size() * 2, '\0');
  char* o = out.data();
  for (unsigned char c : bytes) {
    *o++ = kLower[c >> 4];
    *o++ = kLower[c & 15];
  }
  return out;
}

}  // namespace bren_vale::codec
