// Runs every *.jsonl case file through `brenvale-invoke --batch`, as the page
// would call, and checks each outcome. A case line is a JSON object with
// "cmd", optional "args", and one expectation:
//   "resolve": the exact reply text     "reject": the exact rejection text
//   "reply":   the reply as a JSON value (member order not compared)
//   "msg_prefix": response_code 1 and a response_msg starting with this text
// Every {{version}} in a line stands for the program's version. Lines that
// are empty or start with '#' are skipped. Case files run with a
// fresh temporary home, in name order, one process per file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/version.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"
#include "support/invoke.hpp"

namespace fs = std::filesystem;
using namespace bren_vale;

namespace {

struct Case {
  int line_no;
  std::string source;
  json::Value spec;
};

std::vector<fs::path> case_files() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(BRENVALE_CASES_DIR))
    if (e.path().extension() == ".jsonl") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string with_version(std::string line) {
  static constexpr std::string_view kPlaceholder = "{{version}}";
  for (std::size_t at; (at = line.find(kPlaceholder)) != std::string::npos;)
    line.replace(at, kPlaceholder.size(), base::product::kVersion);
  return line;
}

class CaseFile : public testing::TestWithParam<fs::path> {};

TEST_P(CaseFile, EveryCaseAnswersAsExpected) {
  std::ifstream in(GetParam());
  std::vector<Case> cases;
  std::string input, line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    line = with_version(std::move(line));
    auto spec = json::parse(line);
    ASSERT_TRUE(spec && spec->is_object()) << GetParam().filename() << ":" << n << ": bad case line";
    json::Object call;
    for (const char* key : {"cmd", "args"})
      if (const json::Value* v = spec->as_object().find(key)) call.push_back(key, *v);
    input += json::to_compact(json::Value(std::move(call))) + "\n";
    cases.push_back({n, line, std::move(*spec)});
  }

  const brenvale_test::TempFolder home("cases");
  // A regular empty file that the digest cases name.
  std::ofstream(home.path() / "empty").flush();
  brenvale_test::Outcome run =
      brenvale_test::run_invoke({.input = input, .home = home.path(), .cwd = home.path()});
  // Whole lines only: a reply cut short shows as a line too few.
  std::vector<std::string> outputs;
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
    outputs.push_back(run.out.substr(at, end - at));
  ASSERT_EQ(outputs.size(), cases.size()) << "brenvale-invoke answered a different number of lines";

  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(GetParam().filename().string() + ":" + std::to_string(c.line_no) + ": " + c.source);
    auto out = json::parse(outputs[k]);
    ASSERT_TRUE(out && out->is_object()) << outputs[k];
    const json::Object& spec = c.spec.as_object();
    const json::Value* resolved = out->as_object().find("resolve");
    const json::Value* rejected = out->as_object().find("reject");
    if (const json::Value* want = spec.find("reject")) {
      ASSERT_NE(rejected, nullptr) << outputs[k];
      EXPECT_EQ(rejected->as_string(), want->as_string());
      continue;
    }
    ASSERT_NE(resolved, nullptr) << outputs[k];
    const std::string& reply = resolved->as_string();
    if (const json::Value* want = spec.find("resolve")) {
      EXPECT_EQ(reply, want->as_string());
    } else if (const json::Value* want = spec.find("reply")) {
      auto got = json::parse(reply);
      ASSERT_TRUE(got) << reply;
      EXPECT_EQ(json::to_compact(*got), json::to_compact(*want));
    } else if (const json::Value* want = spec.find("msg_prefix")) {
      auto got = json::parse(reply);
      ASSERT_TRUE(got && got->is_object()) << reply;
      const json::Value* code = got->as_object().find("response_code");
      const json::Value* msg = got->as_object().find("response_msg");
      ASSERT_TRUE(code && msg && msg->is_string()) << reply;
      EXPECT_EQ(json::to_compact(*code), "1");
      EXPECT_TRUE(msg->as_string().starts_with(want->as_string())) << reply;
    } else {
      ADD_FAILURE() << "case has no expectation";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, CaseFile, testing::ValuesIn(case_files()),
                         [](const testing::TestParamInfo<fs::path>& info) {
                           std::string n = info.param.stem().string();
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
