/*
 * Checks `format_pretty_xml` against tables of input and expected output or error text. The rows
 * cover element indentation, whitespace-only input and text, verbatim attributes, doctype and
 * CDATA case, input cut short, a byte-order mark and byte-positioned errors. A second test checks
 * the limit of 256 open elements. `outcome` folds an error into an "ERR " string so both kinds of
 * result share a table.
 */
#include <gtest/gtest.h>

#include <string>

#include "common_tools/format/pretty_xml.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

namespace {

std::string outcome(const std::string& text) {
  auto r = format::format_pretty_xml(text);
  return r ? *r : "ERR " + r.error().text;
}

// From the rows: text beside inline elements loses its surrounding spaces ("Hello <b>" gives
// "Hello<b>"). Attributes keep their own line breaks. After a comment or CDATA section the content
// stays on one line. Unterminated input is written as far as it goes, not refused. The
// byte-order-mark rows report the same positions as without it.
TEST(PrettyXml, Layouts) {
  struct Row {
    std::string text, want;
  } rows[] = {
      {"", ""},
      {" \n\t ", ""},
      {"<a> <b>x</b>\n <c/> </a>", "<a>\n  <b>x</b>\n  <c/>\n</a>"},
      {"<p>Hello <b>World</b> again</p>", "<p>Hello<b>World</b>again</p>"},
      {"<a x=\"1\"\n   y='>'>t</a>", "<a x=\"1\"\n   y='>'>t</a>"},
      {"<a><br  /></a >", "<a>\n  <br  />\n</a>"},
      {"<!doctype html><html></html>", "<!DOCTYPE html>\n<html>\n</html>"},
      {"<!DOCTYPE r [<!ENTITY e \"v\">]><r/>", "<!DOCTYPE r [<!ENTITY e \"v\">]>\n<r/>"},
      {"<?xml version=\"1.0\"?>\n<r>&amp;</r>", "<?xml version=\"1.0\"?>\n<r>&amp;</r>"},
      {"<?pi data?><r/>", "<?pi data?>\n<r/>"},
      {"<r><!-- a -- b --><![cdata[ <x> ]]></r>", "<r>\n  <!-- a -- b --><![CDATA[ <x> ]]></r>"},
      {"<a/>tail<b/><c>", "<a/>tail<b/>\n<c>"},
      {"<a><b>", "<a>\n  <b>"},
      {"<a>x<", "<a>x"},
      {"<a b='1", "<a b='1>"},
      {"\xEF\xBB\xBF<a/>", "<a/>"},
      {"<a></b>", "ERR Error at position 5: EndEventMismatch { expected: \"a\", found: \"b\" }"},
      {"\xEF\xBB\xBF<a></b>", "ERR Error at position 5: EndEventMismatch { expected: \"a\", found: \"b\" }"},
      {"x</a >", "ERR Error at position 3: EndEventMismatch { expected: \"\", found: \"a \" }"},
      {"<a></a\tb>", "ERR Error at position 5: EndEventMismatch { expected: \"a\", found: \"a\\tb\" }"},
      {"<a><!", "ERR Error at position 4: UnexpectedEof(\"Bang\")"},
      {"<!x>", "ERR Error at position 1: UnexpectedBang(120)"},
      {"<r><!-- open", "ERR Error at position 4: UnexpectedEof(\"Comment\")"},
      {"<!-x-->", "ERR Error at position 7: UnexpectedEof(\"Comment\")"},
      {"<![CDATA[ open", "ERR Error at position 1: UnexpectedEof(\"CData\")"},
      {"<![CDAT]]>", "ERR Error at position 10: UnexpectedEof(\"CData\")"},
      {"<!DOCTYPE", "ERR Error at position 1: UnexpectedEof(\"DOCTYPE\")"},
      {"<!DOCTYPO x>", "ERR Error at position 12: UnexpectedEof(\"DOCTYPE\")"},
      {"<!DOCTYPE  >", "ERR Error at position 12: EmptyDocType"},
      {"<?x>", "ERR Error at position 2: UnexpectedEof(\"XmlDecl\")"},
      {"<?\?>", "ERR Error at position 2: UnexpectedEof(\"XmlDecl\")"},
      {"<r/><?x", "ERR Error at position 5: UnexpectedEof(\"XmlDecl\")"},
  };
  for (const auto& r : rows) EXPECT_EQ(outcome(r.text), r.want) << r.text;
}

// Returns `n` copies of `s` joined; an `n` of zero or less gives an empty string.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

TEST(PrettyXml, NestingLimit) {
  // 256 open elements are laid out in full, the innermost 510 spaces in.
  std::string want;
  for (int k = 0; k < 256; ++k) want += (k ? "\n" + std::string(2 * k, ' ') : "") + "<a>";
  // The innermost text and its closing tag stay on the innermost start tag's line.
  want += "x</a>";
  // Closing tags start at k = 254, since the innermost one was already written on the line above.
  for (int k = 254; k >= 0; --k) want += "\n" + std::string(2 * k, ' ') + "</a>";
  EXPECT_EQ(outcome(repeat("<a>", 256) + "x" + repeat("</a>", 256)), want);

  // 256 copies of "<a>" take 768 bytes, so the 257th '<' is at byte 768 and its name at 769. In
  // the third row each "<a k='<'> t\n" is 12 bytes: 256 of them end at 3072, so "b" is at 3073.
  // The row with a byte-order mark also gives 769.
  struct Row {
    std::string text, want;
  } rows[] = {
      // The 257th start tag is refused at its name, wherever it stands.
      {repeat("<a>", 257) + "x" + repeat("</a>", 257), "ERR Error at position 769: NestingTooDeep { limit: 256 }"},
      {"\xEF\xBB\xBF" + repeat("<a>", 257), "ERR Error at position 769: NestingTooDeep { limit: 256 }"},
      {repeat("<a k='<'> t\n", 256) + "<b", "ERR Error at position 3073: NestingTooDeep { limit: 256 }"},
      {repeat("<a>", 300000), "ERR Error at position 769: NestingTooDeep { limit: 256 }"},
      // Only open elements count: empty tags, other markup and closed siblings do not.
      {repeat("<a>", 256) + "<b/><!--c--><?p?>" + repeat("</a>", 256) + repeat("<a>", 256), ""},
  };
  for (const auto& r : rows) {
    std::string got = outcome(r.text);
    // An empty expectation only requires that no error came back; that output is too long to spell
    // out.
    if (r.want.empty())
      EXPECT_FALSE(got.starts_with("ERR")) << got.substr(0, 200);
    else
      EXPECT_EQ(got, r.want) << r.text.substr(0, 40);
  }
}

}  // namespace
