// The pretty printers on large documents: JSON (100 MiB) side by side with
// `jq -S .` and a RapidJSON parse + pretty write of the same text; YAML
// (10 MiB) beside libyaml's bare event parse; XML (10 MiB).
#include <benchmark/benchmark.h>
#include <yaml.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "common_tools/format/pretty_json.hpp"
#include "common_tools/format/pretty_xml.hpp"
#include "common_tools/format/pretty_yaml.hpp"

#if __has_include(<rapidjson/document.h>)
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
// Defined only when RapidJSON's headers are found, so the RapidJSON benchmark below is compiled in
// or left out along with them.
#define HAVE_RAPIDJSON 1
#endif

using namespace bren_vale;
using namespace bren_vale::common_tools;

namespace {

constexpr std::size_t kMiB = 1 << 20;
// Multi-byte UTF-8 strings for the printers to carry through; each generator picks from these six
// with rng() % 6.
const char* kCjk[] = {"数据", "格式化", "中文字符串", "東京", "한국어", "テスト"};

// Nested objects of numbers and CJK strings, unsorted keys.
const std::string& json_document() {
  // Built on the first call and kept for the run. The benchmark calls it before its loop, so
  // generating 100 MiB is never timed.
  static const std::string doc = [] {
    // A fixed seed gives the same document on every run.
    std::mt19937_64 rng(1);
    std::string s = "[";
    // Records are appended until the text reaches 100 MiB, so the last one may pass that size by
    // its own length. A comma goes before every record except the first.
    for (int record = 0; s.size() < 100 * kMiB; ++record) {
      if (record) s += ',';
      // The keys are out of order (zeta before alpha) so that a sorting printer has work to do.
      // The values cover integers, decimals, an escaped newline, a negative number, true, null and
      // exponents such as 123e-3.
      s += "{\"zeta\":" + std::to_string(rng() % 1000000) + ",\"name\":\"" + kCjk[rng() % 6] + kCjk[rng() % 6] +
           "\",\"price\":" + std::to_string((rng() % 100000) / 100.0) + ",\"alpha\":{\"id\":" + std::to_string(rng()) +
           ",\"tags\":[\"" + kCjk[rng() % 6] + "\",\"x\\n\",-" + std::to_string(rng() % 1000) +
           "],\"ok\":true,\"none\":null,\"ratio\":" + std::to_string(rng() % 1000) + "e-3}}";
    }
    return s + "]";
  }();
  return doc;
}

const std::string& yaml_document() {
  static const std::string doc = [] {
    std::mt19937_64 rng(2);
    std::string s;
    // Each item mixes plain, single-quoted and double-quoted scalars in a flow list with a literal
    // block scalar, and items repeat until the text reaches 10 MiB.
    for (int record = 0; s.size() < 10 * kMiB; ++record) {
      s += "- name: " + std::string(kCjk[rng() % 6]) + "\n  id: " + std::to_string(rng() % 100000) +
           "\n  price: " + std::to_string((rng() % 10000) / 100.0) + "\n  tags: [a, '0123', \"x y\"]\n  note: |\n    line one\n    line two\n";
    }
    return s;
  }();
  return doc;
}

const std::string& xml_document() {
  static const std::string doc = [] {
    std::mt19937_64 rng(3);
    // One root element holds every record. Each record has a single-quoted attribute, a comment,
    // blanks between elements and an empty element.
    std::string s = "<?xml version=\"1.0\"?><root>";
    while (s.size() < 10 * kMiB)
      s += "<item id=\"" + std::to_string(rng() % 100000) + "\" kind='a'><name>" + kCjk[rng() % 6] +
           "</name>  <!-- c --><value>" + std::to_string(rng()) + "</value><empty/></item>\n";
    return s + "</root>";
  }();
  return doc;
}

// Throughput is counted on input bytes, so the JSON, RapidJSON and jq rows can be compared
// directly.
void BM_PrettyJson(benchmark::State& state) {
  const std::string& doc = json_document();
  for (auto _ : state) {
    auto r = format::format_pretty_json(doc);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(state.iterations() * doc.size());
}
// Wall time, as in every benchmark here, so the jq row, whose work runs in a child process, is on
// the same clock.
BENCHMARK(BM_PrettyJson)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef HAVE_RAPIDJSON
// A fresh document, buffer and writer on each pass, so every iteration pays for a full parse and a
// pretty write with a two-blank indent.
void BM_RapidJsonPretty(benchmark::State& state) {
  const std::string& doc = json_document();
  for (auto _ : state) {
    rapidjson::Document d;
    d.Parse(doc.data(), doc.size());
    rapidjson::StringBuffer buf;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
    w.SetIndent(' ', 2);
    d.Accept(w);
    benchmark::DoNotOptimize(buf.GetString());
  }
  state.SetBytesProcessed(state.iterations() * doc.size());
}
BENCHMARK(BM_RapidJsonPretty)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// The document goes to a temporary file before the check for jq. jq then reads that file on each
// run, so its start-up and file reading count in the time.
void BM_JqSorted(benchmark::State& state) {
  const std::string& doc = json_document();
  const std::string path = "/tmp/brenvale-bench-" + std::to_string(::getpid()) + ".json";
  std::ofstream(path, std::ios::binary) << doc;
  // command -v exits non-zero when jq is not on the path.
  if (std::system("command -v jq >/dev/null 2>&1") != 0) {
    state.SkipWithError("jq is not installed");
    return;
  }
  const std::string command = "jq -S . " + path + " >/dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("jq failed");
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * doc.size());
}
// A single run, since each one pipes 100 MiB through an external process.
BENCHMARK(BM_JqSorted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PrettyYaml(benchmark::State& state) {
  const std::string& doc = yaml_document();
  for (auto _ : state) {
    // The command's own path: the checked events written out, no value tree.
    auto out = format::format_pretty_yaml(doc);
    // An error ends the benchmark with the printer's own message.
    if (!out) state.SkipWithError(out.error().text.c_str());
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * doc.size());
}
BENCHMARK(BM_PrettyYaml)->Unit(benchmark::kMillisecond)->UseRealTime();

// A bare libyaml pass: each event is parsed and freed at once, and nothing is built or written.
// This gives the floor for the YAML row.
void BM_LibyamlEventParse(benchmark::State& state) {
  const std::string& doc = yaml_document();
  for (auto _ : state) {
    yaml_parser_t p;
    yaml_parser_initialize(&p);
    yaml_parser_set_input_string(&p, reinterpret_cast<const unsigned char*>(doc.data()), doc.size());
    // The loop stops at the stream-end event, or at the first parse error.
    for (bool done = false; !done;) {
      yaml_event_t e;
      if (!yaml_parser_parse(&p, &e)) break;
      done = e.type == YAML_STREAM_END_EVENT;
      yaml_event_delete(&e);
    }
    yaml_parser_delete(&p);
  }
  state.SetBytesProcessed(state.iterations() * doc.size());
}
BENCHMARK(BM_LibyamlEventParse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrettyXml(benchmark::State& state) {
  const std::string& doc = xml_document();
  for (auto _ : state) {
    auto r = format::format_pretty_xml(doc);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(state.iterations() * doc.size());
}
BENCHMARK(BM_PrettyXml)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
