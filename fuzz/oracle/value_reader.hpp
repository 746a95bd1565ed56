/*
 * Declares the reference JSON reader and pretty writer that the fuzz targets compare the
 * production reader and writer against.
 */
#pragma once
#include <expected>
#include <string>
#include <string_view>

#include "json/document.hpp"
#include "json/value.hpp"

namespace bren_vale::json::oracle {

std::expected<Value, ParseError> parse(std::string_view text);
void write_pretty(std::string& out, const Value& v);
std::string to_pretty(const Value& v);

}  // namespace bren_vale::json::oracle
