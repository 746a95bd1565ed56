#pragma once
// A JSON document held as a token tape over its source text: one word per
// value or key, the source offset of its first byte; an array or object adds
// the tape index just past its last member. Strings and numbers stay in the
// text and are read from it when used, so the tape is a fraction of the
// text's size. A document read in place decodes its escaped strings within
// the text itself, and each of its strings adds its decoded length.
//
// The reader is strict RFC 8259. At most 127 containers may nest. Objects
// keep every member as written; their members are met in ascending byte
// order of the keys, the last of a repeated key winning (sorted_members).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bren_vale::json {

struct ParseError {
  std::string message;  // e.g. "expected `,` or `]`"
  std::size_t line;     // from 1
  std::size_t column;   // bytes from the line start up to and including the failing byte
  // "<message> at line L column C"
  std::string text() const;
};

class Document;

// A number literal as the reader holds it.
struct Number {
  enum class Kind { U64, I64, F64 } kind;
  std::uint64_t u64 = 0;
  std::int64_t i64 = 0;
  double f64 = 0;
};

// One value of a document: a document and a tape index. Valid as long as
// the document and its text are.
class Node {
 public:
  enum class Kind { Null, True, False, Number, String, Array, Object };

  Node(const Document& doc, std::uint32_t at) : doc_(&doc), at_(at) {}
  Kind kind() const;
  bool is_string() const { return kind() == Kind::String; }
  bool is_object() const { return kind() == Kind::Object; }
  bool is_array() const { return kind() == Kind::Array; }

  // The decoded text of a string: a view into the document's text when it
  // needs no decoding or was decoded in place, else decoded into scratch.
  std::string_view text(std::string& scratch) const;
  // A string as it stands between its quotes, escapes and all.
  std::string_view raw_text() const;
  // A number's literal and its value.
  std::string_view number_literal() const;
  Number number() const;

  // Arrays: the elements in order.
  std::vector<Node> elements() const;
  // Objects: the value of the last member with this key, if any.
  std::optional<Node> find(std::string_view key) const;

  std::uint32_t index() const { return at_; }
  const Document& document() const { return *doc_; }

 private:
  const Document* doc_;
  std::uint32_t at_;
};

// An object member: its decoded key and the tape index of its value.
struct MemberRef {
  std::string_view key;
  std::uint32_t value;
};

// Appends the members of an object in ascending byte order of their keys,
// one per key, the last written winning. Keys that need decoding are decoded
// into new strings at the back of `keys`, which the caller keeps while it
// uses the views.
void sorted_members(Node object, std::vector<MemberRef>& out, std::deque<std::string>& keys);

class Document {
 public:
  // Reads a text that outlives the document. A tape given is cleared and
  // filled: room reserved in it, beyond what a guess would reserve, saves
  // copying the tape as it grows.
  static std::expected<Document, ParseError> read(std::string_view text, std::vector<std::uint32_t> tape = {});
  // Reads a text and then decodes its strings within it, so that each
  // string's text is a view into the buffer.
  static std::expected<Document, ParseError> read_in_place(std::span<char> text);

  Node root() const { return Node(*this, 0); }
  std::string_view source() const { return text_; }
  bool decoded_in_place() const { return in_place_; }
  std::span<const std::uint32_t> tape() const { return tape_; }
  // The tape index just past the value at `at` and everything inside it.
  std::uint32_t next(std::uint32_t at) const;

 private:
  class Reader;
  std::string_view text_;
  std::vector<std::uint32_t> tape_;
  bool in_place_ = false;
};

// A document of the empty object, for calls that send no arguments.
Node empty_object();

// The bytes of a validated string body (between its quotes) with escapes
// decoded, appended to out.
void decode_string(std::string_view raw, std::string& out);

// A validated escape: the character it stands for, and the bytes it spans
// from its backslash (a surrogate pair is one escape).
struct Escape {
  char32_t cp;
  std::size_t size;
};
Escape read_escape(const char* backslash);
// The count of leading bytes of a validated string body (from just past its
// opening quote) before its closing quote or its first escape; the closing
// quote stands before `end`.
std::size_t raw_string_run(const char* body, const char* end);

// The value of a validated number literal; the reader refuses the literals
// beyond the floating range.
Number read_number(std::string_view literal);

}  // namespace bren_vale::json
