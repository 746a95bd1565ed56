/*
 * Tests the page asset helpers: finding a request path in a set of Brotli-packed assets, choosing
 * a content type, and unpacking Brotli data either freely or into a buffer of known size. pack()
 * compresses text inside the test, so every asset and damaged stream is built in memory.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/page_assets.hpp"

using namespace bren_vale::protocol;

namespace {

std::vector<std::uint8_t> pack(const std::string& s) {
  // The room is the encoder's largest possible output plus spare bytes. n goes in as that room and
  // comes back as the count of bytes written.
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(s.size()) + 16);
  std::size_t n = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, s.size(),
                                    reinterpret_cast<const std::uint8_t*>(s.data()), &n, out.data()));
  out.resize(n);
  return out;
}

// Every entry shares the packed empty text, since lookup depends only on the paths.
const std::vector<std::uint8_t> kEmpty = pack("");
const PageAsset kSet[] = {
    {"/index.html", kEmpty}, {"/assets/app.js", kEmpty}, {"/about.html", kEmpty},
    {"/guide/index.html", kEmpty}, {"/文档.html", kEmpty},
};

}  // namespace

TEST(PageAssets, LookupOrderEndsAtThePageDocument) {
  struct Case {
    const char* request;
    const char* found;
  };
  // A trailing slash is dropped, an extensionless path finds about.html or guide/index.html, and
  // percent escapes decode as UTF-8. Anything that matches nothing, such as /missing.png or //,
  // falls back to /index.html.
  const Case cases[] = {
      {"", "/index.html"},          {"/", "/index.html"},
      {"/index.html", "/index.html"}, {"/assets/app.js", "/assets/app.js"},
      {"/assets/app.js/", "/assets/app.js"}, {"/about", "/about.html"},
      {"/guide", "/guide/index.html"}, {"/guide/", "/guide/index.html"},
      {"/missing.png", "/index.html"}, {"/%61bout", "/about.html"},
      {"/%E6%96%87%E6%A1%A3", "/文档.html"}, {"/%FF", "/index.html"},
      {"//", "/index.html"},
  };
  for (const Case& c : cases) {
    const PageAsset* a = find_page_asset(kSet, c.request);
    ASSERT_NE(a, nullptr) << c.request;
    EXPECT_EQ(a->path, c.found) << c.request;
  }
  // %FF is not valid UTF-8, so the key becomes the three bytes shown, which match no asset.
  EXPECT_EQ(asset_request_key("/%FF"), "\xEF\xBF\xBD");
  // This set has no /index.html to fall back on, so a miss gives nullptr.
  EXPECT_EQ(find_page_asset(std::span<const PageAsset>(kSet + 1, 1), "/nothing"), nullptr);
}

TEST(PageAssets, ContentTypeFromLeadingBytesThenExtension) {
  using namespace std::string_literals;
  // Leading bytes win over the extension, so the same bytes make a .bin file a font.
  EXPECT_EQ(content_type("/assets/Inter.ttf", "/assets/Inter.ttf", "\x00\x01\x00\x00\x00\x10"s), "application/font-sfnt");
  EXPECT_EQ(content_type("/x.bin", "/x.bin", "\x00\x01\x00\x00\x00\x10"s), "application/font-sfnt");
  EXPECT_EQ(content_type("/index.html", "/index.html", "<!doctype html>"), "text/html");
  EXPECT_EQ(content_type("/assets/index-1d77edf8.js", "/assets/index-1d77edf8.js", "var a"), "text/javascript");
  EXPECT_EQ(content_type("/assets/index-083fb090.css", "/assets/index-083fb090.css", "body{}"), "text/css");
  EXPECT_EQ(content_type("/about", "/about.html", "<p>"), "text/html");
  // The requested path's extension comes before the found asset's, so the page document served for
  // /missing.png is typed image/png. /about has no extension and takes text/html from about.html.
  EXPECT_EQ(content_type("/missing.png", "/index.html", "<!doctype html>"), "image/png");
  EXPECT_EQ(content_type("/a.unknown", "/a.unknown", "zz"), "application/octet-stream");

  // An entry of the set carries the type of its leading bytes from the build.
  const PageAsset font{"/assets/Inter.ttf", kEmpty, 0, "application/font-sfnt"};
  const PageAsset page{"/index.html", kEmpty, 0, ""};
  // This overload uses the type stored in the entry in place of reading bytes; an empty stored
  // type falls back to the extensions.
  EXPECT_EQ(content_type("/assets/Inter.ttf", font), "application/font-sfnt");
  EXPECT_EQ(content_type("/x.bin", font), "application/font-sfnt");
  EXPECT_EQ(content_type("/index.html", page), "text/html");
  EXPECT_EQ(content_type("/missing.png", page), "image/png");
  EXPECT_EQ(content_type("/missing", page), "text/html");
  EXPECT_EQ(type_by_content("\x00\x01\x00\x00\x00\x10"s), "application/font-sfnt");
  // Only recognised leading bytes give a type; HTML text gives the empty string.
  EXPECT_EQ(type_by_content("<!doctype html>"), "");
}

TEST(PageAssets, BrotliRoundTripAndDamage) {
  std::string text(100000, 'q');
  text += "end";
  auto packed = pack(text);
  auto back = brotli_decompress(packed);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, text);
  EXPECT_EQ(brotli_decompress(kEmpty).value(), "");
  auto cut = std::vector<std::uint8_t>(packed.begin(), packed.begin() + packed.size() / 2);
  // Half a stream is refused, and so is a complete stream followed by one extra byte.
  EXPECT_FALSE(brotli_decompress(cut));
  auto extra = packed;
  extra.push_back(0);
  EXPECT_FALSE(brotli_decompress(extra));

  // Into a buffer of the recorded size: only the exact size is accepted.
  std::vector<std::uint8_t> out(text.size());
  ASSERT_TRUE(brotli_decompress_into(packed, out));
  EXPECT_EQ(std::string(out.begin(), out.end()), text);
  // The empty text fits exactly into an empty buffer.
  EXPECT_TRUE(brotli_decompress_into(kEmpty, {}));
  std::vector<std::uint8_t> small(text.size() - 1), large(text.size() + 1);
  EXPECT_FALSE(brotli_decompress_into(packed, small));
  EXPECT_FALSE(brotli_decompress_into(packed, large));
  EXPECT_FALSE(brotli_decompress_into(cut, out));
  EXPECT_FALSE(brotli_decompress_into(extra, out));
}
