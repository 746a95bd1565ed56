#pragma once
// How plain scalar texts read: the one place for the null, boolean, integer
// and floating rules, used both to read a document and to choose how a string
// must be quoted so that it reads back as a string.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bren_vale::common_tools::format {

bool yaml_is_null(std::string_view s);  // ~, null, Null, NULL (not the empty text)
std::optional<bool> yaml_bool(std::string_view s);
// Two or more digits starting with '0' after an optional sign.
bool yaml_leading_zero_digits(std::string_view s);
std::optional<double> yaml_float(std::string_view s);

struct YamlInt {
  enum class Kind { U64, I64, TooBigPositive, TooBigNegative } kind;
  std::uint64_t u = 0;
  std::int64_t i = 0;  // negative only
  unsigned __int128 magnitude = 0;
};
// Decimal digits of a 128-bit magnitude.
std::string u128_decimal(unsigned __int128 v);
// Decimal, 0x, 0o or 0b digits with an optional sign; TooBig* when it needs 128 bits.
std::optional<YamlInt> yaml_int(std::string_view s);

// True when the first character alone shows that s reads as a string.
bool yaml_plain_is_text(std::string_view s);

enum class PlainKind { Null, Bool, Int, Float, Str };
// Int or Float when s, read plain, is a number whose text is already how it
// is written: decimal digits without a leading zero (at most 19, so it fits
// 64 bits), or a fraction of at most 15 significant digits ending in a
// non-zero digit, such as 12.5 or 0.05, which is the shortest text of its
// value. Nothing for any other text, a number or not.
std::optional<PlainKind> yaml_canonical_number(std::string_view s);
// The kind a plain scalar text reads as.
PlainKind yaml_plain_kind(std::string_view s);

}  // namespace bren_vale::common_tools::format
