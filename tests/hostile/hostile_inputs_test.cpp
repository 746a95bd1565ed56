// Hostile inputs, each run through brenvale-invoke in a process of its own
// under a memory limit: each one gets its clear reply instead of a hang, a
// runaway allocation or a runtime's own message. A hang shows as this test's
// timeout.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/codec/base64.hpp"
#include "common_tools/format/pretty_json.hpp"
#include "common_tools/format/pretty_yaml.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"
#include "picture/picture_fixtures.hpp"
#include "support/invoke.hpp"

namespace fs = std::filesystem;
using namespace bren_vale;
using namespace bren_vale::common_tools;
using picture::testing::base64_of;
using picture::testing::png_header_only;
using picture::testing::text_bytes;
using picture::testing::write_file;

namespace {

// Far below what these inputs took before they were refused, and far above
// what an ordinary call needs.
constexpr long kMemoryLimitMiB = 768;
// What a picture path or a short document may take at most.
constexpr long kSmallCallMiB = 256;
// A guard against a busy loop, so that one hang does not hide the other rows.
constexpr long kCpuLimitSeconds = 60;

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

struct Hostile {
  std::string name;
  std::string command;
  // Writes what the call needs into the home and gives its arguments.
  std::function<json::Value(const fs::path& home)> args;
  std::string reply;  // the resolved reply text
  long memory_mib = kMemoryLimitMiB;
};

json::Value object(std::initializer_list<std::pair<std::string, json::Value>> members) {
  json::Object o;
  for (const auto& [k, v] : members) o.push_back(k, v);
  return json::Value(std::move(o));
}

json::Value text(std::string s) { return json::Value(std::move(s)); }

json::Value list(std::initializer_list<std::string> items) {
  json::Array a;
  for (const auto& s : items) a.push_back(json::Value(s));
  return json::Value(std::move(a));
}

std::string failure(std::string_view message) {
  return "{\"response_code\":1,\"response_msg\":" + json::to_compact(json::Value(std::string(message))) + "}";
}

std::string png_bomb_path(const fs::path& home, std::uint32_t w, std::uint32_t h) {
  fs::path p = home / ("bomb-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
  write_file(p, png_header_only(w, h));
  return p.string();
}

std::vector<Hostile> hostile_inputs() {
  const std::string not_regular = failure("file path does not name a regular file");
  const std::string insufficient = failure("Insufficient memory");
  const std::string yaml_too_deep = failure("recursion limit exceeded at line 1 column 129");
  const std::string xml_too_deep = failure("Error at position 769: NestingTooDeep { limit: 256 }");
  const std::string not_a_picture_file = failure("The image path does not name a regular file");
  return {
      {"png header of 60000 x 60000 by path", "base64_encode_of_image",
       [](const fs::path& home) { return object({{"sourceString", text(png_bomb_path(home, 60000, 60000))}}); },
       insufficient},
      {"png header of 2147483647 x 1 by path", "base64_encode_of_image",
       [](const fs::path& home) { return object({{"sourceString", text(png_bomb_path(home, 2147483647, 1))}}); },
       insufficient},
      {"png header of 2147483647 x 2147483647 by path", "base64_encode_of_image",
       [](const fs::path& home) {
         return object({{"sourceString", text(png_bomb_path(home, 2147483647, 2147483647))}});
       },
       insufficient},
      {"png header of 2147483647 x 1 as base64 to save", "base64_save_image",
       [](const fs::path&) { return object({{"sourceString", text(base64_of(png_header_only(2147483647, 1)))}}); },
       insufficient},
      {"digest of a pipe without a writer", "digest_all",
       [](const fs::path& home) {
         fs::path fifo = home / "fifo";
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         return object({{"fileListOption", list({fifo.string()})}});
       },
       not_regular},
      {"digest of an endless device", "digest_all",
       [](const fs::path&) { return object({{"fileListOption", list({"/dev/zero"})}}); }, not_regular},
      {"yaml flow sequences a million deep", "format_pretty_yaml",
       [](const fs::path&) { return object({{"sourceString", text(repeat("[", 1000000) + repeat("]", 1000000))}}); },
       yaml_too_deep},
      {"yaml block sequences a million deep", "format_pretty_yaml",
       [](const fs::path&) { return object({{"sourceString", text(repeat("- ", 1000000) + "x")}}); },
       failure("recursion limit exceeded at line 1 column 257")},
      {"xml elements 20000 deep", "format_pretty_xml",
       [](const fs::path&) {
         return object({{"sourceString", text(repeat("<a>", 20000) + "x" + repeat("</a>", 20000))}});
       },
       xml_too_deep},
      {"xml elements 100000 deep", "format_pretty_xml",
       [](const fs::path&) {
         return object({{"sourceString", text(repeat("<a>", 100000) + "x" + repeat("</a>", 100000))}});
       },
       xml_too_deep},
      {"picture path naming a pipe without a writer", "base64_encode_of_image",
       [](const fs::path& home) {
         fs::path fifo = home / "p.png";
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         return object({{"sourceString", text(fifo.string())}});
       },
       not_a_picture_file, kSmallCallMiB},
      {"picture path linked to an endless device", "base64_encode_of_image",
       [](const fs::path& home) {
         fs::path link = home / "z.png";
         fs::create_symlink("/dev/zero", link);
         return object({{"sourceString", text(link.string())}});
       },
       not_a_picture_file, kSmallCallMiB},
      // An empty channel list, then a comment claiming 2^31-1 bytes.
      {"exr of 49 bytes claiming a 2 GiB comment", "base64_encode_of_image",
       [](const fs::path& home) {
         fs::path p = home / "c.exr";
         write_file(p, text_bytes(*base::codec::base64_decode(
                             "di8xAQIAAABjaGFubmVscwBjaGxpc3QAAAAAAABjb21tZW50AHN0cmluZwD///9/eA==")));
         return object({{"sourceString", text(p.string())}});
       },
       failure("Format error decoding OpenExr: unexpected end of file"), kSmallCallMiB},
      // Each alias repeats 20000 items at a depth of 120: 100 of them would
      // write about 500 MB.
      {"yaml aliases repeated deep", "format_pretty_yaml",
       [](const fs::path&) {
         std::string items = "1" + repeat(",1", 19999);
         std::string refs = "*b" + repeat(", *b", 99);
         return object({{"sourceString",
                         text("base: &b [" + items + "]\nrefs: " + repeat("[", 120) + refs + repeat("]", 120) + "\n")}});
       },
       failure("repetition limit exceeded"), 512},
      // Each alias repeats a literal of 10000 short lines 100 levels deep,
      // every line written again after 200 spaces: 100 of them would write
      // about 200 MB from 40 KB.
      {"yaml aliases of a block of many lines repeated deep", "format_pretty_yaml",
       [](const fs::path&) {
         std::string refs = "*x" + repeat(", *x", 99);
         return object({{"sourceString", text("a: &x |\n" + repeat("  l\n", 10000) + "b: " + repeat("[", 100) + refs +
                                                  repeat("]", 100) + "\n")}});
       },
       failure("repetition limit exceeded"), 512},
      // Each control character is written as a four-byte escape: 600 aliases
      // of 65536 of them would write about 157 MB.
      {"yaml aliases of a text of escapes", "format_pretty_yaml",
       [](const fs::path&) {
         std::string refs = "*x" + repeat(", *x", 599);
         return object({{"sourceString", text("a: &x \"" + repeat("\\x01", 65536) + "\"\nb: [" + refs + "]\n")}});
       },
       failure("repetition limit exceeded"), 512},
  };
}

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

class HostileInput : public testing::TestWithParam<Hostile> {};

// Runs one batch line in a process of its own with the limits set; returns its
// standard output, or a description of how it ended abnormally.
std::string run_limited(const fs::path& home, const std::string& line, long memory_mib) {
  brenvale_test::Outcome r = brenvale_test::run_invoke(
      {.input = line + "\n", .home = home, .limits = brenvale_test::Limits{memory_mib, kCpuLimitSeconds}});
  if (r.signal != 0) return "killed by signal " + std::to_string(r.signal);
  if (r.exit_code != 0) return "exit code " + std::to_string(r.exit_code);
  return r.out;
}

TEST_P(HostileInput, AnswersWithItsClearReply) {
  const Hostile& h = GetParam();
  const brenvale_test::TempFolder home("hostile");
  std::string line = json::to_compact(object({{"cmd", text(h.command)}, {"args", h.args(home.path())}}));
  std::string output = run_limited(home.path(), line, h.memory_mib);

  auto outcome = json::parse(output);
  ASSERT_TRUE(outcome && outcome->is_object()) << output.substr(0, 300);
  const json::Value* resolved = outcome->as_object().find("resolve");
  ASSERT_NE(resolved, nullptr) << output.substr(0, 300);
  EXPECT_EQ(resolved->as_string(), h.reply);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, testing::ValuesIn(hostile_inputs()),
                         [](const testing::TestParamInfo<Hostile>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// A line longer than the memory can hold, arriving through a pipe, is
// dropped as it comes in, and the next line is answered.
TEST(HostileInputLine, TooLongForMemoryFromAPipeIsDropped) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's allocator ends the process where the system's would refuse";
#endif
  const brenvale_test::TempFolder home("hostile");
  std::string input = R"({"cmd":"base64_encode","args":{"sourceString":")";
  input.append(std::size_t{300} << 20, 'a');
  input += "\"}}\n{\"cmd\":\"get_about_version\"}\n";
  brenvale_test::Outcome r = brenvale_test::run_invoke({.input = std::move(input),
                                                         .input_through_pipe = true,
                                                         .home = home.path(),
                                                         .limits = brenvale_test::Limits{kSmallCallMiB, kCpuLimitSeconds}});
  ASSERT_EQ(r.exit_code, 0) << r.err.substr(0, 300);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "{\"invalid\":\"not enough memory to hold the line\"}\n");
  EXPECT_NE(r.out.find(R"(\"response_code\":0)", 1), std::string::npos) << r.out.substr(0, 300);
}

// Input that cannot be read is an error of its own, never an input that
// ended with every call answered.
TEST(HostileInputLine, UnreadableInputEndsWithItsReason) {
  const brenvale_test::TempFolder home("hostile");
  brenvale_test::Outcome r = brenvale_test::run_invoke({.input_path = home.path(), .home = home.path()});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot read standard input: Is a directory"), std::string::npos) << r.err;
}

// A parent may leave a pipe non-blocking: a read that finds nothing yet
// waits for the input instead of ending with EAGAIN.
TEST(HostileInputLine, NonBlockingInputIsWaitedFor) {
  const brenvale_test::TempFolder home("hostile");
  brenvale_test::Outcome r = brenvale_test::run_invoke({.input = R"({"cmd":"base64_encode","args":{"sourceString":"ok"}})" "\n",
                                                         .input_through_pipe = true,
                                                         .input_non_blocking = true,
                                                         .input_delay_ms = 1000,
                                                         .home = home.path()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, R"({"resolve":"{\"response_code\":0,\"response_msg\":\"b2s=\"}"})" "\n");
}

// A reply goes out in pieces whatever the shape of its text: one long JSON
// string, or a deep block scalar of short lines that is written far longer
// than it reads. Held whole while it was written, each took about three times
// its text, beyond these limits.
TEST(HostileInputLine, LongPiecesOfAReplyAreWrittenAsTheyGo) {
  struct Case {
    std::string command, source;
    long memory_mib;
  };
  const std::vector<Case> cases{
      {"format_pretty_json", "{\"s\":\"" + std::string(std::size_t{32} << 20, 'a') + "\\\"\"}", 160},
      {"format_pretty_yaml", repeat("[", 127) + "\"" + repeat("l\\n", 200000) + "\"" + repeat("]", 127), 128},
  };
  for (const Case& c : cases) {
    const brenvale_test::TempFolder home("hostile");
    const std::string line =
        json::to_compact(object({{"cmd", text(c.command)}, {"args", object({{"sourceString", text(c.source)}})}}));
    const std::string output = run_limited(home.path(), line, c.memory_mib);
    auto whole =
        c.command == "format_pretty_json" ? format::format_pretty_json(c.source) : format::format_pretty_yaml(c.source);
    ASSERT_TRUE(whole) << c.command;
    auto outcome = json::parse(output);
    ASSERT_TRUE(outcome && outcome->is_object()) << c.command << ": " << output.substr(0, 300);
    const json::Value* resolved = outcome->as_object().find("resolve");
    ASSERT_NE(resolved, nullptr) << output.substr(0, 300);
    EXPECT_EQ(resolved->as_string(), "{\"response_code\":0,\"response_msg\":" + json::to_compact(json::Value(*whole)) + "}")
        << c.command;
  }
}

}  // namespace

