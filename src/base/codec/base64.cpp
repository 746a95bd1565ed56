#include "base/codec/base64.hpp"

#include <array>
#include <cstdint>

namespace bren_vale::base::codec {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;
constexpr std::uint8_t kPad = 0xFE;

constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t) v = kInvalid;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  t['='] = kPad;
  return t;
}
constexpr auto kTable = make_table();

std::string invalid_byte(unsigned char b, std::size_t offset) {
  return "Invalid byte " + std::to_string(b) + ", offset " + std::to_string(offset) + ".";
}

}  // namespace

char* base64_encode_to(std::string_view bytes, char* o) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0, n = bytes.size();
  for (; i + 3 <= n; i += 3) {
    const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = kAlphabet[(v >> 6) & 63];
    *o++ = kAlphabet[v & 63];
  }
  if (n - i == 1) {
    const std::uint32_t v = in[i] << 16;
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = '=';
    *o++ = '=';
  } else if (n - i == 2) {
    const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = kAlphabet[(v >> 6) & 63];
    *o++ = '=';
  }
  return o;
}

std::string base64_encode(std::string_view bytes) {
  std::string out;
  // Written once, without zero-filling the buffer first. libstdc++ 12 may pass
  // the grown capacity rather than the size asked for, so the size is our own.
  const std::size_t size = base64_encoded_size(bytes.size());
  out.resize_and_overwrite(size, [&](char* p, std::size_t) {
    base64_encode_to(bytes, p);
    return size;
  });
  return out;
}

base::Result<std::string> base64_decode(std::string_view text) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  if (n == 0) return std::string();
  if (n % 4 == 1) {
    if (kTable[in[n - 1]] == kInvalid) return std::unexpected(invalid_byte(in[n - 1], n - 1));
    return std::unexpected("Encoded text cannot have a 6-bit remainder.");
  }

  // Fast path over whole groups; the scan stops at the first byte that is not
  // an alphabet character.
  std::string out(n / 4 * 3 + 2, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const std::uint32_t a = kTable[in[i]], b = kTable[in[i + 1]], c = kTable[in[i + 2]], d = kTable[in[i + 3]];
    if ((a | b | c | d) & 0xC0) break;
    const std::uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
    *o++ = static_cast<unsigned char>(v >> 16);
    *o++ = static_cast<unsigned char>(v >> 8);
    *o++ = static_cast<unsigned char>(v);
  }

  // The rest: at most one partial or padded group, or a fault.
  std::size_t pad = n;  // offset of the first "="
  for (std::size_t k = i; k < n; ++k) {
    const std::uint8_t t = kTable[in[k]];
    if (t == kPad) {
      if (pad == n) pad = k;
    } else if (t == kInvalid || pad != n) {
      if (pad != n) return std::unexpected(invalid_byte('=', pad));
      return std::unexpected(invalid_byte(in[k], k));
    }
  }
  const std::size_t pads = n - pad;
  if (pads > 0 && (pad % 4 < 2 || pads > 2 || (pad % 4 == 3 && pads == 2)))
    return std::unexpected(invalid_byte('=', pad));
  if (n % 4 != 0) return std::unexpected("Invalid padding");

  const std::size_t symbols = pad - i;  // alphabet characters in the last group
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < symbols; ++k) v = (v << 6) | kTable[in[i + k]];
  // Bits of the last symbol that no decoded byte uses must be zero.
  if ((symbols == 2 && (v & 0xF)) || (symbols == 3 && (v & 0x3)))
    return std::unexpected("Invalid last symbol " + std::to_string(in[pad - 1]) + ", offset " +
                           std::to_string(pad - 1) + ".");
  if (symbols == 2) {
    *o++ = static_cast<unsigned char>(v >> 4);
  } else if (symbols == 3) {
    *o++ = static_cast<unsigned char>(v >> 10);
    *o++ = static_cast<unsigned char>(v >> 2);
  }
  out.resize(o - reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

}  // namespace bren_vale::base::codec
