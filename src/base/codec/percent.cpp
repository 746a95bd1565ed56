#include "base/codec/percent.hpp"

#include <array>
#include <cstring>

namespace bren_vale::base::codec {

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
    t[c] = keep ? Escape{{static_cast<char>(c), 0, 0}, 1} : Escape{{'%', kUpper[c >> 4], kUpper[c & 15]}, 3};
  }
  return t;
}
constexpr auto kEscapes = make_escapes();

}  // namespace

std::string percent_encode(std::string_view bytes) {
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

namespace {

// The two lower-case digits of every byte, so that a byte costs one lookup.
constexpr std::array<std::array<char, 2>, 256> make_hex_pairs() {
  constexpr char kLower[] = "0123456789abcdef";
  std::array<std::array<char, 2>, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = {kLower[c >> 4], kLower[c & 15]};
  return t;
}
constexpr auto kHexPairs = make_hex_pairs();

}  // namespace

char* hex_encode_to(std::string_view bytes, char* out) {
  for (unsigned char c : bytes) {
    std::memcpy(out, kHexPairs[c].data(), 2);
    out += 2;
  }
  return out;
}

std::string hex_encode(std::string_view bytes) {
  std::string out;
  // Written once, without zero-filling the buffer first. libstdc++ 12 may pass
  // the grown capacity rather than the size asked for, so the size is our own.
  const std::size_t size = bytes.size() * 2;
  out.resize_and_overwrite(size, [&](char* p, std::size_t) {
    hex_encode_to(bytes, p);
    return size;
  });
  return out;
}

}  // namespace bren_vale::base::codec
