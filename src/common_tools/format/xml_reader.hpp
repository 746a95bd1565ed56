#pragma once
// A pull reader of XML events over raw text. Nothing is decoded: every event
// carries the bytes of its markup as written. Text is trimmed and blank text
// dropped; end-tag names are checked against the innermost open element, and
// elements nest at most 256 deep.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bren_vale::common_tools::format {

enum class XmlKind { Start, End, Empty, Text, CData, Comment, Decl, PI, DocType };

struct XmlEvent {
  XmlKind kind;
  // Start/Empty: name and attributes; End: the name; the others: their inner text.
  std::string_view content;
};

struct XmlError {
  std::size_t position;  // bytes from the start, a leading BOM not counted
  std::string notation;  // e.g. UnexpectedEof("Comment")
  // "Error at position P: <notation>"
  std::string text() const;
};

class XmlReader {
 public:
  explicit XmlReader(std::string_view text);
  // The next event, nothing at the end of the stream, or the error that stops it.
  std::expected<std::optional<XmlEvent>, XmlError> next();

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  bool in_markup_ = false;  // i_ stands on a '<'
  std::vector<std::string_view> open_;

  std::expected<std::optional<XmlEvent>, XmlError> markup();
  std::expected<std::optional<XmlEvent>, XmlError> bang();
  std::expected<std::optional<XmlEvent>, XmlError> end_tag();
  std::expected<std::optional<XmlEvent>, XmlError> question();
  std::expected<std::optional<XmlEvent>, XmlError> element();
};

}  // namespace bren_vale::common_tools::format
