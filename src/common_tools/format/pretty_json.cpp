#include "common_tools/format/pretty_json.hpp"

#include "common_tools/json/document.hpp"
#include "common_tools/json/pretty_writer.hpp"
#include "platform/huge_pages.hpp"

namespace bren_vale::format {

base::Result<std::string> format_pretty_json(std::string_view source) {
  // A tape over the source: no value is copied out of it.
  auto doc = json::Document::read(source);
  if (!doc) return base::fail(doc.error().text());
  std::string out;
  // Indentation makes the text grow; one reservation saves the copies of repeated growth.
  out.reserve(source.size() * 2 + 64);
  platform::advise_huge_pages(out.data(), out.capacity());
  json::write_pretty(out, *doc);
  return out;
}

}  // namespace bren_vale::format
