/*
 * Turns text into Code 39 modules and renders them as a PNG. encode_code39 looks up each
 * character's pattern and frames the symbols with '*' start and stop patterns, putting a
 * one-module gap after the start and after each character. barcode_picture widens the modules into
 * one RGBA pixel row, and the PNG writer repeats that row for the full height.
 */
#include "common_tools/picture/code39.hpp"

#include <png.h>

#include <array>
#include <string_view>

#include "common_tools/picture/png_writer.hpp"

namespace bren_vale::common_tools::picture {

namespace {

struct Pattern {
  char symbol;
  // Five bars and four spaces, bar first: n narrow (one module), w wide (two).
  std::string_view elements;
};

// Example: '0' has three wide elements among its nine, so it takes 12 modules.
constexpr std::array<Pattern, 44> kPatterns{{
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
    {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"}, {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"},
    {'F', "nnwnwwnnn"}, {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"}, {'O', "wnnnwnnwn"},
    {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"}, {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"},
    {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"}, {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"},
    {'Z', "nwwnwnnnn"}, {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"}, {'*', "nwnnwnwnn"},
}};

// A linear search that gives nullptr for any character not in the table, lowercase letters
// included.
const Pattern* find_pattern(char c) {
  for (const auto& p : kPatterns)
    if (p.symbol == c) return &p;
  return nullptr;
}

void append(std::vector<std::uint8_t>& modules, const Pattern& p) {
  for (std::size_t i = 0; i < p.elements.size(); ++i) {
    // Even positions are bars and odd ones spaces; a wide element repeats its value twice.
    const std::uint8_t bar = i % 2 == 0 ? 1 : 0;
    modules.insert(modules.end(), p.elements[i] == 'w' ? 2 : 1, bar);
  }
}

}  // namespace

// The three texts read like another barcode library's but are kept on purpose: callers compare them.
base::Result<std::vector<std::uint8_t>> encode_code39(const std::string& text) {
  if (text.empty() || text.size() > 256) return base::fail("Barcode data length is invalid");
  std::vector<const Pattern*> patterns;
  for (char c : text) {
    // '*' is in the table but belongs to the start and stop, so in the data it counts as invalid.
    const Pattern* p = c == '*' ? nullptr : find_pattern(c);
    if (p == nullptr) return base::fail("Barcode data is invalid");
    patterns.push_back(p);
  }
  const Pattern& star = *find_pattern('*');
  std::vector<std::uint8_t> modules;
  // This reserves 13 per character (12 modules and a gap) plus 25 for start, gap and stop.
  modules.reserve(13 * text.size() + 25);
  append(modules, star);
  // Narrow gaps separate the characters; none follows the stop.
  modules.push_back(0);
  for (const Pattern* p : patterns) {
    append(modules, *p);
    modules.push_back(0);
  }
  append(modules, star);
  return modules;
}

base::Result<std::vector<std::uint8_t>> barcode_picture(const std::vector<std::uint8_t>& modules) {
  // Every row is the same, so one row stands for the whole raster.
  std::vector<std::uint8_t> row(modules.size() * kPixelsPerModule * 4);
  for (std::size_t i = 0; i < modules.size(); ++i) {
    // Bars are white and spaces black, and every pixel is opaque.
    const std::uint8_t v = modules[i] ? 255 : 0;
    for (std::size_t k = 0; k < kPixelsPerModule; ++k) {
      std::uint8_t* p = row.data() + (i * kPixelsPerModule + k) * 4;
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  MemorySink png;
  const PngHeader header{static_cast<std::uint32_t>(modules.size() * kPixelsPerModule), kBarcodeHeight,
                         PNG_COLOR_TYPE_RGB_ALPHA, 8};
  // Any writer failure becomes the one fixed message.
  if (!write_png_repeated_row(header, row.data(), png))
    return base::fail("Could not generate barcode data");
  return std::move(png.bytes);
}

}  // namespace bren_vale::common_tools::picture
