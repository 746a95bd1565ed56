#include <gtest/gtest.h>
#include <yaml.h>

#include <cstdio>
#include <random>
#include <string>

#include "common_tools/format/pretty_yaml.hpp"
#include "common_tools/format/yaml_reader.hpp"
#include "common_tools/format/yaml_writer.hpp"
#include "log/log.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

namespace {

std::string outcome(const std::string& text) {
  auto r = format::format_pretty_yaml(text);
  return r ? *r : "ERR " + r.error().text;
}

struct Row {
  std::string text, want;
};

void check(std::initializer_list<Row> rows) {
  for (const auto& r : rows) EXPECT_EQ(outcome(r.text), r.want) << r.text;
}

TEST(PrettyYaml, Documents) {
  check({
      {"---", "null\n"},
      {"# only a comment\n---\n...\n", "null\n"},
      {"a: [1, 2]\nb: {c: x}", "a:\n- 1\n- 2\nb:\n  c: x\n"},
      {"- [1, [2]]\n- {a: 1, b: 2}\n- []\n- {}", "- - 1\n  - - 2\n- a: 1\n  b: 2\n- []\n- {}\n"},
      {"x: &m {a: 1}  # note\ny: *m", "x:\n  a: 1\ny:\n  a: 1\n"},
      {"<<: {a: 1}\nb: 2", "<<:\n  a: 1\nb: 2\n"},
      {"? [a]\n: {b: 1, c: 2}\n? {k: v}\n: [1]", "? - a\n: b: 1\n  c: 2\n? k: v\n: - 1\n"},
      {"k: !foo {a: 1}\nj: !t [1]\nm: !x 0x10\nn: !x '1'\n", "k: !foo\n  a: 1\nj: !t\n- 1\nm: !x 16\nn: !x '1'\n"},
      {"%YAML 1.1\n--- !!map\n? !!str a\n: !!int 12", "a: 12\n"},
      {"a: b\n...\n", "a: b\n"},
  });
}

TEST(PrettyYaml, Scalars) {
  check({
      {"0x1F", "31\n"},
      {"[0o17, 0b101, -0x10, +12, -0, 0, 00, '1', 1.0, 1e16, .5, -.INF, .NaN, 1e400, 0x]",
       "- 15\n- 5\n- -16\n- 12\n- 0\n- 0\n- '00'\n- '1'\n- 1.0\n- 1e16\n- 0.5\n- -.inf\n- .nan\n- 1e400\n- 0x\n"},
      {"[~, null, Null, NULL, '', true, False, yes, 0123, '0123', 'null', 'true', '1e3']",
       "- null\n- null\n- null\n- null\n- ''\n- true\n- false\n- yes\n- '0123'\n- '0123'\n- 'null'\n- 'true'\n- '1e3'\n"},
      {"'123'", "'123'\n"},
      {"\"a\\nb\"", "|-\n  a\n  b\n"},
      {"\"a\\n\\nb\\n\"", "|\n  a\n\n  b\n"},
      {"\"x\\n\\n\"", "|+\n  x\n\n"},
      {"\"\\n\"", "|2+\n\n"},
      {"\" a\\nb\"", "|2-\n   a\n  b\n"},
      {"\"a \\nb\"", "\"a \\nb\"\n"},
      {"\"a\\n b\"", "|-\n  a\n   b\n"},
      {"\"a\\tb\\r\\x7f\\u0085\\ufeff\\u2028\"", "\"a\\tb\\r\\x7F\\N\\uFEFF\\L\"\n"},
      {"\"é 中 😀\"", "é 中 😀\n"},
      {"[' lead', 'trail ', 'a: b', 'a:', '- x', '-x', '#x', 'a #b', 'a#b', '? x', '?x', '---x', '...', "
       "'&a', '!x', '%x', '@x', '`x', '|', '>', '\"q', \"it's\", 'a,b', '[x', '{x']",
       "- ' lead'\n- 'trail '\n- 'a: b'\n- 'a:'\n- '- x'\n- -x\n- '#x'\n- 'a #b'\n- a#b\n- '? x'\n- ?x\n"
       "- '---x'\n- '...'\n- '&a'\n- '!x'\n- '%x'\n- '@x'\n- '`x'\n- '|'\n- '>'\n- '\"q'\n- it's\n- a,b\n"
       "- '[x'\n- '{x'\n"},
      {"'it''s: x': 1", "'it''s: x': 1\n"},
      {"!!float 1", "1.0\n"},
      {"!!null ''", "null\n"},
      {"!!bool True", "true\n"},
  });
}

TEST(PrettyYaml, Keys) {
  const std::string long_key(129, 'k');
  check({
      {"'': 1\n'1': 2\n~: 3\n", "'': 1\n'1': 2\nnull: 3\n"},
      {"\"a\\nb\": 1", "? |-\n  a\n  b\n: 1\n"},
      {"\"a\\tb\": 1", "\"a\\tb\": 1\n"},
      {long_key + ": 1", "? " + long_key + "\n: 1\n"},
      {std::string(128, 'k') + ": 1", std::string(128, 'k') + ": 1\n"},
      {"[]: {}\n", "[]: {}\n"},
      {"!t x: 1", "!t x: 1\n"},
      // Keys alike but not equal: each kind, tag and nesting stands apart.
      {"{1: a, 1.0: b, '1': c, !t 1: d, [1]: e, {1: 1}: f}", "1: a\n1.0: b\n'1': c\n!t 1: d\n? - 1\n: e\n? 1: 1\n: f\n"},
      {"{[1, [2]]: a, [1, 2]: b, [[1], 2]: c}", "? - 1\n  - - 2\n: a\n? - 1\n  - 2\n: b\n? - - 1\n  - 2\n: c\n"},
  });
}

TEST(PrettyYaml, Errors) {
  check({
      {"", "ERR EOF while parsing a value"},
      {"# nothing\n", "ERR EOF while parsing a value"},
      {"a: 1\n---\nb: 2", "ERR deserializing from YAML containing more than one document is not supported"},
      {"a: 1\n...\n]", "ERR deserializing from YAML containing more than one document is not supported"},
      {"a: 1\na: 2", "ERR duplicate entry with key \"a\""},
      {"---\nthing: true\nthing: false", "ERR duplicate entry with key \"thing\" at line 2 column 1"},
      {"x:\n  1: a\n  1: b", "ERR x: duplicate entry with key 1 at line 2 column 3"},
      {"- {~: 1, null: 2}", "ERR .[0]: duplicate entry with null key at line 1 column 3"},
      {"{true: 1, True: 2}", "ERR duplicate entry with key `true`"},
      {"{1.0: a, 1.00: b}", "ERR duplicate entry with key 1.0"},
      {"{'a\"b': 1, \"a\\\"b\": 2}", "ERR duplicate entry with key \"a\\\"b\""},
      {"{[1]: a, [1]: b}", "ERR duplicate entry in YAML map"},
      {"{.nan: a, .NaN: b}", "ERR duplicate entry with key .nan"},
      {"{0.0: a, -0.0: b}", "ERR duplicate entry with key -0.0"},
      {"{? {a: 1, b: [2]} : x, ? {b: [2], a: 1} : y}", "ERR duplicate entry in YAML map"},
      {"{!t [1]: a, [1]: b, !t [1]: c}", "ERR duplicate entry in YAML map"},
      {"{&k [a, 1]: x, *k : y}", "ERR duplicate entry in YAML map"},
      {"- &k x: 1\n  *k : 2", "ERR .[0]: duplicate entry with key \"x\" at line 1 column 3"},
      {"a: [!!int x]", "ERR a[0]: invalid value: string \"x\", expected an integer at line 1 column 5"},
      // The place of an error late in a document, past escaped, block, aliased and wide scalars.
      {"k: \"\u00e9\\n\"\nl: |\n  x\n  y\nn: &a \u6570\u636e\no: *a\nm: [1, !!int q]",
       "ERR m[1]: invalid value: string \"q\", expected an integer at line 7 column 8"},
      {"!!bool yes", "ERR invalid value: string \"yes\", expected a boolean"},
      {"a: !!float x", "ERR a: invalid value: string \"x\", expected a float at line 1 column 4"},
      {"a: !!null x", "ERR a: invalid value: string \"x\", expected null at line 1 column 4"},
      {"a: 18446744073709551616",
       "ERR a: invalid type: integer `18446744073709551616` as u128, expected any YAML value at line 1 column 4"},
      {"- -9223372036854775809",
       "ERR .[0]: invalid type: integer `-9223372036854775809` as i128, expected any YAML value at line 1 column 3"},
      {"a: ! x", "ERR empty YAML tag is not allowed at line 1 column 4"},
      {"a: *x", "ERR unknown anchor at line 1 column 4"},
      {"&a [*a]", "ERR recursion limit exceeded"},
      {"a: [1\nb", "ERR did not find expected ',' or ']' at line 3 column 1, while parsing a flow sequence at line 1 column 4"},
      {"a: b: c", "ERR mapping values are not allowed in this context at line 1 column 5"},
      {"\t- a", "ERR found character that cannot start any token, while scanning for the next token"},
      {"a: \"\x01\"", "ERR control characters are not allowed at position 4"},
  });
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

// Past 16 entries the keys are looked up by hash: a repeat of any earlier
// key still counts, of each kind of key.
// The reply's pieces, cut between nodes, make the whole text.
TEST(PrettyYaml, StreamedReplyIsTheWholeText) {
  std::string text;
  for (int n = 0; n < 4000; ++n)
    text += "- name: \"\u00e9 " + std::to_string(n) + "\"\n  note: |\n    two\n    lines\n  tags: [a, '01', ~]\n";
  for (const std::string& t : {std::string("a: [1, {b: x}]"), std::string("plain"), text}) {
    auto whole = format::format_pretty_yaml(t);
    auto streamed = format::format_pretty_yaml_reply(t);
    ASSERT_TRUE(whole && streamed);
    std::string pieces;
    std::size_t count = 0;
    streamed->write([&](std::string_view p) {
      pieces += p;
      ++count;
    });
    EXPECT_EQ(pieces, *whole);
    if (t.size() > (64 << 10)) {
      EXPECT_GT(count, 2u);
    }
  }
}

TEST(PrettyYaml, RepeatedKeyInALargeMapping) {
  std::string texts, numbers, mixed;
  for (int i = 0; i < 20; ++i) {
    texts += "k" + std::to_string(i) + ": 1\n";
    numbers += std::to_string(i) + ": 1\n";
    mixed += (i % 2 ? "'k" : "") + std::to_string(i) + (i % 2 ? "'" : "") + ": 1\n";  // 0, 'k1', 2, 'k3'...
  }
  check({
      {texts + "k0: 2", "ERR duplicate entry with key \"k0\""},
      {texts + "k15: 2", "ERR duplicate entry with key \"k15\""},
      {numbers + "0x0: 2", "ERR duplicate entry with key 0"},
      {mixed + "\"k1\": 2", "ERR duplicate entry with key \"k1\""},
      {mixed + "0: 2", "ERR duplicate entry with key 0"},
      // A string '0' is no repeat of the integer 0.
      {mixed + "'0': 2\n", "0: 1\nk1: 1\n2: 1\nk3: 1\n4: 1\nk5: 1\n6: 1\nk7: 1\n8: 1\nk9: 1\n10: 1\nk11: 1\n12: 1\n"
                            "k13: 1\n14: 1\nk15: 1\n16: 1\nk17: 1\n18: 1\nk19: 1\n'0': 2\n"},
  });
}

TEST(PrettyYaml, NestingLimit) {
  EXPECT_EQ(outcome(std::string(128, '[') + std::string(128, ']')).substr(0, 4), "- - ");
  std::string indented;  // block mappings nested by indentation
  for (int k = 0; k < 1000; ++k) indented += std::string(k, ' ') + "a:\n";
  check({
      {std::string(129, '[') + std::string(129, ']'), "ERR recursion limit exceeded at line 1 column 129"},
      // Refused as soon as the depth is read, however deep the text goes on.
      {std::string(1000000, '[') + std::string(1000000, ']'), "ERR recursion limit exceeded at line 1 column 129"},
      {repeat("{a: ", 1000000) + "x" + std::string(1000000, '}'), "ERR recursion limit exceeded at line 1 column 513"},
      {repeat("- ", 1000000) + "x", "ERR recursion limit exceeded at line 1 column 257"},
      {repeat("? ", 1000000) + "x", "ERR recursion limit exceeded at line 1 column 257"},
      {indented + "x", "ERR recursion limit exceeded at line 129 column 129"},
      // What comes before the depth in the text still decides; what follows it does not.
      {"a: b: c\n" + std::string(129, '['), "ERR mapping values are not allowed in this context at line 1 column 5"},
      {"{a: 1, a: " + std::string(129, '['), "ERR duplicate entry with key \"a\""},
      {std::string(128, '[') + "! [", "ERR empty YAML tag is not allowed at line 1 column 129"},
      {std::string(129, '[') + "x", "ERR recursion limit exceeded at line 1 column 129"},
      {std::string(129, '[') + "*nope]\n---\n", "ERR recursion limit exceeded at line 1 column 129"},
  });
  // An alias is as deep as where it is used: b's 28 levels plus the 100 of a.
  std::string text = "a: &a " + std::string(100, '[') + std::string(100, ']') + "\nb: " + std::string(28, '[') + "*a" +
                     std::string(28, ']');
  EXPECT_EQ(outcome(text), "ERR recursion limit exceeded at line 1 column 106");
}

TEST(PrettyYaml, ExpansionsBeforeATooDeepCollectionGiveTheDepthError) {
  // 200 copies of a 1002-event anchor exceed 100 times the events read up to
  // the depth that stops reading. Whether they exceed it for the whole text
  // (with the 1000 items after: no; without them: yes) is not known; the depth is.
  const std::string before_depth = "x: [&a [" + repeat("x, ", 999) + "x], " + repeat("*a, ", 200) +
                                   std::string(127, '[') + std::string(127, ']');
  const std::string refused = "ERR recursion limit exceeded at line 1 column 3936";
  EXPECT_EQ(outcome(before_depth + ", " + repeat("y, ", 1000) + "y]"), refused);
  EXPECT_EQ(outcome(before_depth + "]"), refused);
}

TEST(PrettyYaml, BillionLaughsStopsAtTheRepetitionLimit) {
  std::string text = "a: &a [lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
  for (char c = 'b'; c <= 'i'; ++c) {
    std::string prev(1, static_cast<char>(c - 1));
    text += std::string(1, c) + ": &" + c + " [";
    for (int k = 0; k < 9; ++k) text += (k ? ", *" : "*") + prev;
    text += "]\n";
  }
  EXPECT_EQ(outcome(text), "ERR repetition limit exceeded");
}

TEST(PrettyYaml, WideAliasFanOutStopsAtTheRepetitionLimit) {
  // One large anchor aliased many times: few jumps, but a copy of every
  // event for each of them.
  std::string text = "a: &a [";
  for (int k = 0; k < 2000; ++k) text += "x, ";
  text += "x]\nb: [";
  for (int k = 0; k < 400; ++k) text += "*a, ";
  text += "*a]\n";
  EXPECT_EQ(outcome(text), "ERR repetition limit exceeded");
}

// What the check of repeated events charges for a scalar covers what the
// writer writes for it, in every style and at any depth, and little more.
TEST(PrettyYaml, RepeatedScalarIsChargedWhatItWrites) {
  struct Case {
    std::string scalar;  // as the source writes it
    std::size_t depth;   // in flow sequences
  };
  // What the scalar's event is charged, and the whole text written.
  auto measure = [](const std::string& scalar, std::size_t depth) {
    const std::string source = std::string(depth, '[') + scalar + std::string(depth, ']');
    auto doc = format::read_yaml_document(source);
    EXPECT_TRUE(doc) << source;
    if (!doc) return std::pair<std::size_t, std::size_t>{};
    return std::pair{format::yaml_written_size(*doc, doc->events[depth]).at(depth), format::write_yaml(*doc).size()};
  };
  const std::string lines = "\"" + repeat("l\\n", 50) + "\"";
  for (const Case& c : std::initializer_list<Case>{
           {"word", 1},
           {"0x10", 2},
           {"!t x", 2},
           {"'0123'", 3},
           {"'''a'", 1},
           {"\"" + repeat("\\x01", 40) + "\"", 2},
           {R"("\u0085\u2028 \uFEFF\x7F\u00e9\"\t\U0001F600")", 4},
           {R"("a\u2028b\u2028\u2028c\u2028")", 5},
           {lines, 0},
           {lines, 1},
           {lines, 60},
           {R"("\u00e9\n\n \u00fc\n")", 3},
       }) {
    // Set against a one-letter scalar at the same depth, the rest of the text being the same.
    const auto [charged, written] = measure(c.scalar, c.depth);
    const auto [charged_x, written_x] = measure("x", c.depth);
    EXPECT_GE(charged - charged_x, written - written_x) << c.scalar << " at depth " << c.depth;
    // A block scalar's header is charged its longest form, and its last break stands for the text's own.
    EXPECT_LE(charged - charged_x, written - written_x + 3) << c.scalar << " at depth " << c.depth;
  }
}

TEST(PrettyYaml, LogLineCarriesOnlyTheSize) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  log::set_console(f);
  const std::string secret = "password: hunter2\n";
  (void)format::format_pretty_yaml(secret);
  (void)format::format_pretty_yaml("a: [");
  log::set_console(stdout);
  std::rewind(f);
  std::string logged;
  for (int c; (c = std::fgetc(f)) != EOF;) logged.push_back(static_cast<char>(c));
  std::fclose(f);
  EXPECT_EQ(logged.find("hunter2"), std::string::npos) << logged;
  EXPECT_NE(logged.find("[INFO][bren_vale::common_tools::format] formatting a YAML text of 18 bytes\n"), std::string::npos)
      << logged;
  EXPECT_NE(logged.find("a YAML text of 4 bytes"), std::string::npos) << logged;
}

}  // namespace
