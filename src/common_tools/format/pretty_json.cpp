#include "common_tools/format/pretty_json.hpp"

#include <memory>
#include <vector>

#include "json/document.hpp"
#include "json/pretty_writer.hpp"
#include "platform/huge_pages.hpp"

namespace bren_vale::common_tools::format {

namespace {

// A tape over the source: no value is copied out of it.
base::Result<json::Document> read(std::string_view source) {
  // Room for a word per two bytes, as dense as an array of digits: reserved
  // but untouched, so a sparser document uses only what it fills and the
  // tape is never copied as it grows.
  std::vector<std::uint32_t> tape;
  tape.reserve(source.size() / 2 + 16);
  platform::advise_huge_pages(tape.data(), tape.capacity() * sizeof(std::uint32_t));
  auto doc = json::Document::read(source, std::move(tape));
  if (!doc) return base::fail(doc.error().text());
  return std::move(*doc);
}

}  // namespace

base::Result<std::string> format_pretty_json(std::string_view source) {
  auto doc = read(source);
  if (!doc) return std::unexpected(std::move(doc.error()));
  std::string out;
  // Indentation makes the text grow; one reservation saves the copies of repeated growth.
  out.reserve(source.size() * 2 + 64);
  platform::advise_huge_pages(out.data(), out.capacity());
  json::write_pretty(out, *doc);
  return out;
}

base::Result<base::StreamedText> format_pretty_json_reply(std::string_view source) {
  auto doc = read(source);
  if (!doc) return std::unexpected(std::move(doc.error()));
  auto held = std::make_shared<const json::Document>(std::move(*doc));
  base::StreamedText text;
  text.size = source.size() * 2 + 64;
  text.write = [held](const base::StreamedText::Piece& piece) { json::write_pretty(*held, 0, piece); };
  text.write_escaped = [held](int times, const base::StreamedText::Piece& piece) {
    json::write_pretty(*held, times, piece);
  };
  return text;
}

}  // namespace bren_vale::common_tools::format
