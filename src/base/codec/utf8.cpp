/*
 * Classifies the sequence at a position through scan, which the strict check, the lenient reading
 * and the prefix length share, so they agree on what is well-formed and how long an ill-formed
 * part is. append_utf8 and next_scalar encode and decode one scalar without checks.
 */
#include "base/codec/utf8.hpp"

namespace bren_vale::base::codec {

namespace {

// Facts about the sequence at the start of s.
struct Scan {
  std::size_t valid;    // length when well-formed, else 0
  std::size_t invalid;  // length of the ill-formed part when not
  bool incomplete;      // cut off by the end of s
};

Scan scan(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  // ASCII is one byte; s must not be empty.
  if (b0 < 0x80) return {1, 0, false};
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 could only start overlong forms, so two-byte sequences start at C2.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    // Narrowing the second byte's range rejects overlong forms after E0 and surrogates after ED;
    // the F0 and F4 bounds below reject overlong forms and values past U+10FFFF.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // Continuation bytes and F5 to FF start nothing: one ill-formed byte.
    return {0, 1, false};
  }
  for (std::size_t k = 1; k < need; ++k) {
    // Cut off by the end of s: the k bytes present are the ill-formed part.
    if (k >= s.size()) return {0, k, true};
    const auto b = static_cast<unsigned char>(s[k]);
    const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    // The k bytes read so far form the ill-formed part, so E0 80 gives invalid 1 and the 80 is
    // then scanned alone as a second one.
    if (b < l || b > h) return {0, k, false};
  }
  return {need, 0, false};
}

}  // namespace

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t valid_utf8_prefix_len(std::string_view s) { return s.empty() ? 0 : scan(s).valid; }

base::Result<void> check_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    Scan r = scan(s.substr(i));
    if (r.valid) {
      i += r.valid;
      continue;
    }
    // N is the index of the lead byte of the cut-off sequence.
    if (r.incomplete) return std::unexpected("incomplete utf-8 byte sequence from index " + std::to_string(i));
    return std::unexpected("invalid utf-8 sequence of " + std::to_string(r.invalid) + " bytes from index " +
                           std::to_string(i));
  }
  return {};
}

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t run = i;
    while (run < s.size() && static_cast<unsigned char>(s[run]) < 0x80) ++run;
    out.append(s.data() + i, run - i);
    i = run;
    if (i >= s.size()) break;
    Scan r = scan(s.substr(i));
    if (r.valid) {
      out.append(s.data() + i, r.valid);
      i += r.valid;
    } else {
      // Each ill-formed part, however long, becomes the three bytes of one U+FFFD.
      out.append("\xEF\xBF\xBD");
      i += r.invalid;
    }
  }
  return out;
}

char32_t next_scalar(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
  // The lead byte keeps 7 − n payload bits: with C3 A9, n is 2, the mask 0x1F leaves 3, and 3 << 6
  // | 0x29 gives U+00E9.
  char32_t cp = b0 & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return cp;
}

}  // namespace bren_vale::base::codec
