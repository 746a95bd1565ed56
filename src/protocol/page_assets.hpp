#pragma once
// The embedded page set and how a request of the page is answered from it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace bren_vale::protocol {

struct PageAsset {
  std::string_view path;                  // begins with "/"
  std::span<const std::uint8_t> brotli;   // the content as one Brotli stream
  // Both known when the set is built: the content's size, and its type when
  // the leading bytes tell it (else empty).
  std::size_t size = 0;
  std::string_view sniffed_type = {};
};

// The request path as a key of the set: one trailing "/" removed,
// percent-decoded (ill-formed UTF-8 replaced), "index.html" when empty.
std::string asset_request_key(std::string_view request_path);

// The entry for a request: the path itself, then with ".html", then with
// "/index.html", and last "index.html". Null only when the set lacks even that.
const PageAsset* find_page_asset(std::span<const PageAsset> set, std::string_view request_path);

// The type to serve: a format known by its leading bytes (fonts), else by the
// extension of the requested path, else by that of the entry served.
std::string content_type(std::string_view requested_path, std::string_view served_path, std::string_view bytes);
// The same rule for an entry of the set, with its leading bytes read at build time.
std::string_view content_type(std::string_view requested_path, const PageAsset& served);
// A format known by its leading bytes, else empty.
std::string_view type_by_content(std::string_view bytes);

base::Result<std::string> brotli_decompress(std::span<const std::uint8_t> stream);
// Decompresses into `out`, which the content must fill exactly.
base::Result<void> brotli_decompress_into(std::span<const std::uint8_t> stream,
                                                        std::span<std::uint8_t> out);

}  // namespace bren_vale::protocol
