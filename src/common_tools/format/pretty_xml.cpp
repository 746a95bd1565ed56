/*
 * Re-indents XML by pulling events from XmlReader and writing each markup item on its own line,
 * two spaces per open element. line_break records whether the last thing written was markup. Text
 * and CDATA clear it and skip the switch's closing step, so the tag that follows stays on their
 * line. For "<a><b>x</b></a>" the output is "<a>\n  <b>x</b>\n</a>".
 */
#include "common_tools/format/pretty_xml.hpp"

#include "common_tools/format/xml_reader.hpp"

namespace bren_vale::common_tools::format {

base::Result<std::string> format_pretty_xml(std::string_view source) {
  XmlReader reader(source);
  std::string out;
  out.reserve(source.size() + source.size() / 4);
  std::size_t depth = 0;
  bool line_break = false;
  auto open_line = [&] {
    if (!line_break) return;
    out.push_back('\n');
    out.append(depth * 2, ' ');
  };
  while (true) {
    auto ev = reader.next();
    if (!ev) return base::fail(ev.error().text());
    if (!*ev) break;
    const XmlEvent& e = **ev;
    switch (e.kind) {
      case XmlKind::Text:
        out += e.content;
        line_break = false;
        continue;
      case XmlKind::CData:
        out += "<![CDATA[";
        out += e.content;
        out += "]]>";
        line_break = false;
        continue;
      case XmlKind::Start:
        open_line();
        out += '<';
        out += e.content;
        out += '>';
        ++depth;
        break;
      case XmlKind::End:
        // Depth drops before the line opens, so an end tag lines up with its start tag. The guard
        // keeps the unsigned depth from going below 0.
        if (depth > 0) --depth;
        open_line();
        out += "</";
        out += e.content;
        out += '>';
        break;
      case XmlKind::Empty:
        open_line();
        out += '<';
        out += e.content;
        out += "/>";
        break;
      case XmlKind::Comment:
        open_line();
        out += "<!--";
        out += e.content;
        out += "-->";
        break;
      case XmlKind::Decl:
      case XmlKind::PI:
        open_line();
        out += "<?";
        out += e.content;
        out += "?>";
        break;
      case XmlKind::DocType:
        open_line();
        out += "<!DOCTYPE ";
        out += e.content;
        out += '>';
        break;
    }
    line_break = true;
  }
  return out;
}

}  // namespace bren_vale::common_tools::format
