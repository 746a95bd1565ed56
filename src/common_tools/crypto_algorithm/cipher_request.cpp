/*
 * Builds SM2 and SM4 request records from a JSON object or from an array of eight values. For an
 * object, read_record maps each member name to a field number 0..7 with match_field; for an array
 * it uses the item's position. It then passes the value to a per-record switch whose cases follow
 * kSm2Fields or kSm4Fields. Each case runs a value reader, and store either moves the result into
 * the member or keeps the reader's error text. The duplicate, required-field and length checks
 * live in read_record, driven by one RecordShape per record.
 */
#include "common_tools/crypto_algorithm/cipher_request.hpp"

#include <array>
#include <span>

#include "json/value_reasons.hpp"

namespace bren_vale::common_tools::crypto_algorithm {

namespace {

// The first reason a record refuses with.
using Reason = std::string;

constexpr std::array<std::string_view, 8> kSm2Fields = {
    "input_format", "output_format", "source_string", "public_key",
    "private_key", "public_key_format", "private_key_format", "algorithm_type"};
constexpr std::array<std::string_view, 8> kSm4Fields = {
    "input_format", "output_format", "source_string", "key", "iv", "key_format", "iv_format", "sm4_algorithm_type"};

// A linear search over the eight names; a name not listed gives kIgnoredField, so read_record
// skips that member.
int match_field(std::span<const std::string_view, 8> fields, std::string_view name) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i] == name) return static_cast<int>(i);
  return kIgnoredField;
}

// Accepts JSON integers of either signedness from 0 to 255. A value of 256 or -1 fails as an
// invalid value, and any non-integer fails as an invalid type.
base::Result<std::uint8_t> read_u8(const json::Value& v) {
  if (v.is_u64()) {
    if (v.as_u64() <= 255) return static_cast<std::uint8_t>(v.as_u64());
    return std::unexpected(json::invalid_value(v, "u8"));
  }
  if (v.is_i64()) {
    if (v.as_i64() >= 0 && v.as_i64() <= 255) return static_cast<std::uint8_t>(v.as_i64());
    return std::unexpected(json::invalid_value(v, "u8"));
  }
  return std::unexpected(json::invalid_type(v, "u8"));
}

// Takes the text over: a source string can be as large as the call.
base::Result<std::string> read_text(json::Value& v) {
  if (!v.is_string()) return std::unexpected(json::invalid_type(v, "a string"));
  return std::move(v.as_string());
}

base::Result<std::optional<std::string>> read_optional_text(json::Value& v) {
  if (v.is_null()) return std::optional<std::string>();
  auto r = read_text(v);
  if (!r) return std::unexpected(std::move(r.error()));
  return std::optional<std::string>(std::move(*r));
}

base::Result<std::optional<DataFormat>> read_optional_format(const json::Value& v) {
  if (v.is_null()) return std::optional<DataFormat>();
  auto r = read_data_format(v);
  if (!r) return std::unexpected(std::move(r.error()));
  return std::optional<DataFormat>(*r);
}

// Reads one value into its slot, keeping the first reason.
template <class T, class U>
bool store(base::Result<T> r, U& slot, Reason& reason) {
  if (!r) {
    reason = std::move(r.error().text);
    return false;
  }
  // The cast turns the uint8_t from read_cipher_choice into Sm2CipherOrder or Sm4Mode; every other
  // reader already yields the member's own type.
  slot = static_cast<U>(std::move(*r));
  return true;
}

// Case numbers match positions in kSm2Fields, so reordering either one changes which member a name
// or array slot fills; field 7 lands in the default.
bool read_sm2_field(int field, json::Value& v, Sm2EncryptRequest& r, Reason& reason) {
  switch (field) {
    case 0: return store(read_data_format(v), r.input_format, reason);
    case 1: return store(read_data_format(v), r.output_format, reason);
    case 2: return store(read_text(v), r.source_string, reason);
    case 3: return store(read_optional_text(v), r.public_key, reason);
    case 4: return store(read_optional_text(v), r.private_key, reason);
    case 5: return store(read_optional_format(v), r.public_key_format, reason);
    case 6: return store(read_optional_format(v), r.private_key_format, reason);
    default: return store(read_cipher_choice(v), r.algorithm_type, reason);
  }
}

// Unlike SM2, key is a required string and key_format a plain DataFormat, so a null is refused for
// both.
bool read_sm4_field(int field, json::Value& v, Sm4EncryptRequest& r, Reason& reason) {
  switch (field) {
    case 0: return store(read_data_format(v), r.input_format, reason);
    case 1: return store(read_data_format(v), r.output_format, reason);
    case 2: return store(read_text(v), r.source_string, reason);
    case 3: return store(read_text(v), r.key, reason);
    case 4: return store(read_optional_text(v), r.iv, reason);
    case 5: return store(read_data_format(v), r.key_format, reason);
    case 6: return store(read_optional_format(v), r.iv_format, reason);
    default: return store(read_cipher_choice(v), r.sm4_algorithm_type, reason);
  }
}

// The records' own reasons ("missing field `key`", "invalid length 7, expected struct Sm4EncryptRequest with
// 8 elements", "expected one of: 0, 1, 2") are kept on purpose, as the value reasons are (json/value_reasons.cpp).
struct RecordShape {
  std::string_view struct_name;  // "struct Sm2EncryptRequest"
  std::string_view with_eight;   // "struct Sm2EncryptRequest with 8 elements"
  std::span<const std::string_view, 8> fields;
  std::array<bool, 8> required;
};

// Only the two formats, the source text and the cipher choice are required. An object may leave
// out the keys and their formats, which then stay nullopt.
constexpr RecordShape kSm2Shape{"struct Sm2EncryptRequest",
                                "struct Sm2EncryptRequest with 8 elements",
                                kSm2Fields,
                                {true, true, true, false, false, false, false, true}};
constexpr RecordShape kSm4Shape{"struct Sm4EncryptRequest",
                                "struct Sm4EncryptRequest with 8 elements",
                                kSm4Fields,
                                {true, true, true, true, false, true, false, true}};

template <class R, class ReadField>
base::Result<R> read_record(json::Value& v, const RecordShape& shape, ReadField read_field) {
  R record;
  Reason reason;
  if (v.is_object()) {
    std::array<bool, 8> seen{};
    for (auto& [name, value] : v.as_object().members()) {
      const int field = match_field(shape.fields, name);
      if (field == kIgnoredField) continue;
      // A repeated name fails at its second occurrence, even when both values are valid.
      if (seen[field]) return std::unexpected("duplicate field `" + std::string(shape.fields[field]) + "`");
      seen[field] = true;
      // The first field that fails to read ends the walk, so its reason wins over any
      // missing-field reason.
      if (!read_field(field, value, record, reason)) return std::unexpected(std::move(reason));
    }
    // Missing fields are reported in field order, not key order, and only the first one is named.
    for (std::size_t i = 0; i < 8; ++i)
      if (shape.required[i] && !seen[i])
        return std::unexpected("missing field `" + std::string(shape.fields[i]) + "`");
    return record;
  }
  if (v.is_array()) {
    auto& items = v.as_array();
    // Items are read before the length is judged: three valid items fail at i == 3 with "invalid
    // length 3", but a bad second item is reported first.
    for (std::size_t i = 0; i < 8; ++i) {
      if (i >= items.size())
        return std::unexpected("invalid length " + std::to_string(items.size()) + ", expected " +
                               std::string(shape.with_eight));
      // In array form every slot is present, so an optional field must be given as null rather
      // than left out.
      if (!read_field(static_cast<int>(i), items[i], record, reason)) return std::unexpected(std::move(reason));
    }
    // Extra items are refused only after all eight have been read successfully.
    if (items.size() > 8)
      return std::unexpected("invalid length " + std::to_string(items.size()) + ", expected fewer elements in array");
    return record;
  }
  return std::unexpected(json::invalid_type(v, shape.struct_name));
}

}  // namespace

int match_sm2_request_field(std::string_view name) { return match_field(kSm2Fields, name); }
int match_sm4_request_field(std::string_view name) { return match_field(kSm4Fields, name); }

base::Result<DataFormat> read_data_format(const json::Value& v) {
  auto n = read_u8(v);
  if (!n) return std::unexpected(std::move(n.error()));
  // Only 0, 1 and 2 map to DataFormat; a 3 gives "invalid value: 3, expected one of: 0, 1, 2".
  if (*n > 2) return std::unexpected("invalid value: " + std::to_string(*n) + ", expected one of: 0, 1, 2");
  return static_cast<DataFormat>(*n);
}

base::Result<std::uint8_t> read_cipher_choice(const json::Value& v) {
  auto n = read_u8(v);
  if (!n) return std::unexpected(std::move(n.error()));
  if (*n > 1) return std::unexpected("invalid value: " + std::to_string(*n) + ", expected 0 or 1");
  return *n;
}

// v is taken by value so that read_text can move the texts out of it.
base::Result<Sm2EncryptRequest> read_sm2_encrypt_request(json::Value v) {
  return read_record<Sm2EncryptRequest>(v, kSm2Shape, read_sm2_field);
}

base::Result<Sm4EncryptRequest> read_sm4_encrypt_request(json::Value v) {
  return read_record<Sm4EncryptRequest>(v, kSm4Shape, read_sm4_field);
}

}  // namespace bren_vale::common_tools::crypto_algorithm
