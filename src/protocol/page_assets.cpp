/*
 * Resolves a request path to an entry of an embedded page set whose contents are stored as Brotli
 * streams, picks the content type to serve it with, and decompresses entries. asset_request_key
 * turns the path into a key, and find_page_asset tries a chain of keys that ends at "index.html".
 * The content type is taken from leading bytes first, then from the extensions of the requested
 * and served paths, and last falls back to "application/octet-stream". One decompressor grows a
 * string chunk by chunk; the other fills a buffer of the recorded size and reports content that is
 * longer or shorter than it.
 */
#include "protocol/page_assets.hpp"

#include <brotli/decode.h>

#include <array>
#include <utility>

#include "base/codec/percent.hpp"
#include "base/codec/utf8.hpp"

namespace bren_vale::protocol {

namespace {

// Linear scan that ignores one leading "/" of the entry path, since keys carry none; the first
// match wins, so a later entry with the same path is never returned.
const PageAsset* find_exact(std::span<const PageAsset> set, std::string_view key) {
  for (const PageAsset& a : set) {
    std::string_view p = a.path;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    if (p == key) return &a;
  }
  return nullptr;
}

// Only the last segment counts: "a.b/c" gives "", "x/y.tar.gz" gives "gz", and "name." gives "".
std::string_view extension(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// Exact, case-sensitive match, so "PNG" finds nothing and yields empty.
std::string_view type_by_extension(std::string_view ext) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
      {"html", "text/html"},
      {"htm", "text/html"},
      {"css", "text/css"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"ico", "image/vnd.microsoft.icon"},
      {"ttf", "application/font-sfnt"},
      {"woff2", "font/woff2"},
      {"txt", "text/plain"},
  }};
  for (const auto& [e, type] : kTypes)
    if (e == ext) return type;
  return {};
}

// Example: a request for "/docs" served from "/docs.html" with no sniffed type has no extension in
// "docs", so the served path gives "text/html".
std::string_view type_by_paths(std::string_view sniffed, std::string_view requested_path,
                               std::string_view served_path) {
  std::string_view type = sniffed;
  if (type.empty()) type = type_by_extension(extension(requested_path));
  if (type.empty()) type = type_by_extension(extension(served_path));
  if (type.empty()) type = "application/octet-stream";
  return type;
}

}  // namespace

// Example: "/a%20b/" loses its trailing "/" to become "/a%20b", decodes to "/a b", and yields "a
// b". "/" becomes "" and yields "index.html".
std::string asset_request_key(std::string_view request_path) {
  if (!request_path.empty() && request_path.back() == '/') request_path.remove_suffix(1);
  std::string key = base::codec::utf8_lossy(base::codec::percent_decode(request_path));
  if (key.empty()) return "index.html";
  if (key.front() == '/') key.erase(0, 1);
  return key;
}

// Example: "/docs" tries "docs", "docs.html", "docs/index.html", then "index.html", so an unknown
// path gets the index page rather than null.
const PageAsset* find_page_asset(std::span<const PageAsset> set, std::string_view request_path) {
  std::string key = asset_request_key(request_path);
  if (const PageAsset* a = find_exact(set, key)) return a;
  if (const PageAsset* a = find_exact(set, key + ".html")) return a;
  if (const PageAsset* a = find_exact(set, key + "/index.html")) return a;
  return find_exact(set, "index.html");
}

// substr clamps, so input shorter than a signature simply fails to match; WebP needs 12 bytes,
// because its tag sits at offset 8.
std::string_view type_by_content(std::string_view b) {
  auto starts = [&](std::string_view magic) { return b.substr(0, magic.size()) == magic; };
  using namespace std::string_view_literals;
  if (starts("\x00\x01\x00\x00\x00"sv) || starts("OTTO")) return "application/font-sfnt";
  if (starts("wOFF")) return "application/font-woff";
  if (starts("wOF2")) return "application/font-woff2";
  if (starts("\x89PNG\r\n\x1a\n"sv)) return "image/png";
  if (starts("\xff\xd8\xff"sv)) return "image/jpeg";
  if (starts("GIF87a") || starts("GIF89a")) return "image/gif";
  if (b.size() >= 12 && starts("RIFF") && b.substr(8, 4) == "WEBP") return "image/webp";
  return {};
}

std::string content_type(std::string_view requested_path, std::string_view served_path, std::string_view bytes) {
  return std::string(type_by_paths(type_by_content(bytes), requested_path, served_path));
}

std::string_view content_type(std::string_view requested_path, const PageAsset& served) {
  return type_by_paths(served.sniffed_type, requested_path, served.path);
}

// Each pass hands the decoder a fresh 64 KiB buffer and keeps what it wrote. The loop repeats only
// while output space ran short, so it succeeds only when the decoder reports success with every
// input byte consumed.
base::Result<std::string> brotli_decompress(std::span<const std::uint8_t> stream) {
  BrotliDecoderState* s = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (s == nullptr) return std::unexpected(std::string("out of memory"));
  std::string out;
  std::size_t avail_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  BrotliDecoderResult r;
  do {
    std::array<std::uint8_t, 65536> buf;
    std::size_t avail_out = buf.size();
    std::uint8_t* next_out = buf.data();
    r = BrotliDecoderDecompressStream(s, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buf.data()), buf.size() - avail_out);
  } while (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
  // The error text is taken before the decoder instance is destroyed, and the instance is
  // destroyed on every path after its creation.
  std::string why;
  if (r == BROTLI_DECODER_RESULT_ERROR)
    why = BrotliDecoderErrorString(BrotliDecoderGetErrorCode(s));
  else if (r != BROTLI_DECODER_RESULT_SUCCESS || avail_in != 0)
    why = "truncated or trailing Brotli data";
  BrotliDecoderDestroyInstance(s);
  if (!why.empty()) return std::unexpected(why);
  return out;
}

base::Result<void> brotli_decompress_into(std::span<const std::uint8_t> stream,
                                                        std::span<std::uint8_t> out) {
  BrotliDecoderState* s = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (s == nullptr) return std::unexpected(std::string("out of memory"));
  std::uint8_t spare = 0;
  std::size_t avail_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  std::size_t avail_out = out.size();
  // An empty `out` still gets a valid pointer, the spare byte, with zero space available.
  std::uint8_t* next_out = out.empty() ? &spare : out.data();
  BrotliDecoderResult r = BrotliDecoderDecompressStream(s, &avail_in, &next_in, &avail_out, &next_out, nullptr);
  // A full buffer can still leave the stream's end unread: one spare byte
  // either takes nothing or shows that the content is longer.
  bool longer = false;
  // Example: recorded size 10, content 11 bytes. The first call fills 10 bytes and asks for more
  // output, the spare byte takes the 11th, and avail_out drops to 0, so longer is set.
  if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    avail_out = 1;
    next_out = &spare;
    r = BrotliDecoderDecompressStream(s, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    longer = avail_out == 0;
    // Reset so the shorter-content test below sees the full buffer, not the unused spare byte.
    avail_out = 0;
  }
  // Example: 8 bytes of content into a 10-byte `out` end in success with avail_out 2, which
  // reports shorter content.
  std::string why;
  if (r == BROTLI_DECODER_RESULT_ERROR)
    why = BrotliDecoderErrorString(BrotliDecoderGetErrorCode(s));
  else if (longer)
    why = "content longer than its recorded size";
  else if (r != BROTLI_DECODER_RESULT_SUCCESS || avail_in != 0)
    why = "truncated or trailing Brotli data";
  else if (avail_out != 0)
    why = "content shorter than its recorded size";
  BrotliDecoderDestroyInstance(s);
  if (!why.empty()) return std::unexpected(why);
  return {};
}

}  // namespace bren_vale::protocol
