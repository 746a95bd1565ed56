/*
 * Encoding goes straight to the percent codec. Decoding returns percent_decode's bytes only when
 * check_utf8 accepts them, and otherwise returns check_utf8's error.
 */
#include "common_tools/url/url.hpp"

#include "base/codec/percent.hpp"
#include "base/codec/utf8.hpp"

namespace bren_vale::common_tools::url {

base::Result<std::string> url_encode(std::string_view source) { return base::codec::percent_encode(source); }

base::Result<std::string> url_decode(std::string_view source) {
  std::string bytes = base::codec::percent_decode(source);
  if (auto ok = base::codec::check_utf8(bytes); !ok) return std::unexpected(std::move(ok.error()));
  return bytes;
}

}  // namespace bren_vale::common_tools::url
