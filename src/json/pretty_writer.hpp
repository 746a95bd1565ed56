#pragma once
// Indented JSON writing: two spaces per level, one element or member per line,
// object members in ascending byte order of their keys, "[]" and "{}" for
// empty containers, no line break after the last character.
#include <functional>
#include <string>
#include <string_view>

#include "json/document.hpp"

namespace bren_vale::json {

void write_pretty(std::string& out, const Document& doc);
// The same text given to `piece` in order, in pieces of about 64 KiB. With
// `escapes` above 0 it comes already escaped that many times as the content
// of a JSON string (1: as it stands in a reply text; 2: that reply text as a
// string literal), in the one pass that writes it.
void write_pretty(const Document& doc, int escapes, const std::function<void(std::string_view)>& piece);

}  // namespace bren_vale::json
