/*
 * Pulls XML events one at a time from a view of the text. next alternates between runs of text and
 * markup, and in_markup_ tells whether i_ stands on a '<'. markup dispatches on the character
 * after that '<'. open_ stacks the names of open elements, so end tags can be matched and nesting
 * bounded. Error positions are byte offsets counted after any stripped UTF-8 byte order mark.
 */
#include "common_tools/format/xml_reader.hpp"

#include "base/codec/debug_quote.hpp"

namespace bren_vale::common_tools::format {

namespace {

// Open elements allowed at once. Real documents stay far below; without a bound
// the indentation alone makes the reply grow with the square of the input.
constexpr std::size_t kDepthLimit = 256;

// Only these four ASCII characters count as whitespace.
bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ws(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view trim_end(std::string_view s) {
  while (!s.empty() && is_ws(s.back())) s.remove_suffix(1);
  return s;
}

// Only s is upper-cased, so prefix must already be upper case. This lets "<!doctype" and
// "<![cdata[" through.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    char a = s[k], b = prefix[k];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

std::unexpected<XmlError> fail(std::size_t at, std::string notation) {
  return std::unexpected(XmlError{at, std::move(notation)});
}

std::unexpected<XmlError> eof(std::size_t at, std::string_view what) {
  return fail(at, "UnexpectedEof(\"" + std::string(what) + "\")");
}

}  // namespace

// The notations read like another XML library's debug output (EndEventMismatch { expected: "a", found: "b" })
// but are kept on purpose: format_pretty_xml replies with them and callers compare them. NestingTooDeep, our
// own limit, takes the same form.
std::string XmlError::text() const { return "Error at position " + std::to_string(position) + ": " + notation; }

XmlReader::XmlReader(std::string_view text) : s_(text) {
  if (s_.starts_with("\xEF\xBB\xBF")) s_.remove_prefix(3);
}

std::expected<std::optional<XmlEvent>, XmlError> XmlReader::next() {
  // Text up to the next '<' is trimmed and skipped when empty, so whitespace between tags yields
  // no event. With no '<' left, in_markup_ stays false and the next pass ends the stream.
  while (!in_markup_) {
    if (i_ >= s_.size()) return std::nullopt;
    std::size_t lt = s_.find('<', i_);
    if (lt == std::string_view::npos) lt = s_.size();
    std::string_view text = trim(s_.substr(i_, lt - i_));
    i_ = lt;
    in_markup_ = lt < s_.size();
    if (!text.empty()) return XmlEvent{XmlKind::Text, text};
  }
  in_markup_ = false;
  return markup();
}

std::expected<std::optional<XmlEvent>, XmlError> XmlReader::markup() {
  const std::size_t lt = i_;
  if (lt + 1 >= s_.size()) {
    // A lone '<' at the very end ends the stream.
    i_ = s_.size();
    return std::nullopt;
  }
  switch (s_[lt + 1]) {
    case '!': return bang();
    case '/': return end_tag();
    case '?': return question();
    default: return element();
  }
}

std::expected<std::optional<XmlEvent>, XmlError> XmlReader::bang() {
  const std::size_t lt = i_;
  const std::size_t bang_at = lt + 1;  // bytes before the '!'
  if (lt + 2 >= s_.size()) return eof(bang_at, "Bang");
  const char kind = s_[lt + 2];
  if (kind == '-') {
    // A comment needs "<!--". A lone "<!-" still consumes through the next "-->" and then fails at
    // the offset just after it.
    const bool proper = lt + 3 < s_.size() && s_[lt + 3] == '-';
    std::size_t close = s_.find("-->", proper ? lt + 4 : lt + 2);
    if (close == std::string_view::npos) return eof(bang_at, "Comment");
    i_ = close + 3;
    if (!proper) return eof(i_, "Comment");
    return XmlEvent{XmlKind::Comment, s_.substr(lt + 4, close - (lt + 4))};
  }
  if (kind == '[') {
    std::size_t close = s_.find("]]>", lt + 2);
    if (close == std::string_view::npos) return eof(bang_at, "CData");
    i_ = close + 3;
    if (!starts_with_nocase(s_.substr(lt + 1, close - lt - 1), "![CDATA[")) return eof(i_, "CData");
    // The content starts after the nine characters of "<![CDATA[".
    return XmlEvent{XmlKind::CData, s_.substr(lt + 9, close - (lt + 9))};
  }
  if (kind == 'D' || kind == 'd') {
    // Brackets inside (an internal subset) pair up before the closing '>'.
    std::size_t balance = 0, k = lt + 2;
    for (; k < s_.size(); ++k) {
      if (s_[k] == '<') {
        ++balance;
      } else if (s_[k] == '>') {
        if (balance == 0) break;
        --balance;
      }
    }
    if (k >= s_.size()) return eof(bang_at, "DOCTYPE");
    i_ = k + 1;
    std::string_view body = s_.substr(lt + 1, k - lt - 1);  // "!DOCTYPE ..."
    if (!starts_with_nocase(body, "!DOCTYPE")) return eof(i_, "DOCTYPE");
    std::string_view rest = body.substr(8);
    while (!rest.empty() && is_ws(rest.front())) rest.remove_prefix(1);
    // A doctype with nothing after the keyword is rejected. Otherwise the rest, with leading
    // whitespace dropped, is the content.
    if (rest.empty()) return fail(i_, "EmptyDocType");
    return XmlEvent{XmlKind::DocType, rest};
  }
  // The unknown byte is shown as its decimal value, so "<!x" gives UnexpectedBang(120).
  return fail(bang_at, "UnexpectedBang(" + std::to_string(static_cast<unsigned char>(kind)) + ")");
}

std::expected<std::optional<XmlEvent>, XmlError> XmlReader::end_tag() {
  const std::size_t lt = i_;
  std::size_t gt = s_.find('>', lt + 2);
  // Without a '>', the rest of the text is taken as the name and the stream is consumed to its
  // end.
  std::string_view raw = s_.substr(lt + 2, (gt == std::string_view::npos ? s_.size() : gt) - (lt + 2));
  i_ = gt == std::string_view::npos ? s_.size() : gt + 1;
  std::string_view name = trim_end(raw);
  // Offsets point just past "</", so in "<a></b>" the mismatch is reported at 5. With nothing
  // open, the name is shown untrimmed.
  if (open_.empty())
    return fail(lt + 2, "EndEventMismatch { expected: \"\", found: " + base::codec::debug_quote(raw) + " }");
  if (open_.back() != name)
    return fail(lt + 2, "EndEventMismatch { expected: " + base::codec::debug_quote(open_.back()) +
                            ", found: " + base::codec::debug_quote(name) + " }");
  open_.pop_back();
  return XmlEvent{XmlKind::End, name};
}

std::expected<std::optional<XmlEvent>, XmlError> XmlReader::question() {
  const std::size_t lt = i_;
  std::size_t gt = s_.find('>', lt + 1);
  if (gt == std::string_view::npos) return eof(lt + 1, "XmlDecl");
  std::string_view body = s_.substr(lt + 1, gt - lt - 1);  // "?...?"
  if (body.size() < 3 || body.back() != '?') return eof(lt + 2, "XmlDecl");
  i_ = gt + 1;
  // Declarations ("<?xml ...?>") and processing instructions are written alike.
  std::string_view content = body.substr(1, body.size() - 2);
  // Only a lower-case "xml" followed by whitespace makes a declaration, so "<?xml?>" counts as a
  // processing instruction.
  const bool decl = content.size() > 3 && content.starts_with("xml") && is_ws(content[3]);
  return XmlEvent{decl ? XmlKind::Decl : XmlKind::PI, content};
}

std::expected<std::optional<XmlEvent>, XmlError> XmlReader::element() {
  const std::size_t lt = i_;
  char quote = 0;
  std::size_t k = lt + 1;
  // The first '>' outside single or double quotes closes the tag, so a '>' inside an attribute
  // value is allowed.
  for (; k < s_.size(); ++k) {
    char c = s_[k];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      break;
    }
  }
  // A tag cut off by the end of the text is taken as it stands.
  std::string_view body = s_.substr(lt + 1, k - lt - 1);
  i_ = k < s_.size() ? k + 1 : s_.size();
  // A self-closing tag keeps everything before the '/', spaces included. It never enters open_, so
  // it adds no depth.
  if (!body.empty() && body.back() == '/') return XmlEvent{XmlKind::Empty, body.substr(0, body.size() - 1)};
  std::size_t name_end = 0;
  while (name_end < body.size() && !is_ws(body[name_end])) ++name_end;
  // The check comes before the push, so 256 elements may be open and the 257th fails. The Start
  // event carries the whole body, attributes included.
  if (open_.size() == kDepthLimit)
    return fail(lt + 1, "NestingTooDeep { limit: " + std::to_string(kDepthLimit) + " }");
  open_.push_back(body.substr(0, name_end));
  return XmlEvent{XmlKind::Start, body};
}

}  // namespace bren_vale::common_tools::format
