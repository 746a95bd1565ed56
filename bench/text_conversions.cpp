// Throughput of the text conversion command bodies on 64 MiB.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <random>
#include <string>

#include "base/codec/base64.hpp"
#include "common_tools/base64/text_base64.hpp"
#include "common_tools/url/url.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

namespace {

constexpr std::size_t kSize = 64u << 20;

// Keep freed blocks in the heap, as a long-running program's heap does, so the
// timing measures the conversion rather than the first touch of fresh pages
// (which costs about 3 ms per MiB on these virtual machines).
const bool kHeapReuse = [] {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

// Printable ASCII text, as a pasted document would be.
const std::string& text() {
  static const std::string t = [] {
    std::string s(kSize, ' ');
    std::mt19937 rng(1);
    for (char& c : s) c = static_cast<char>(' ' + rng() % 95);
    return s;
  }();
  return t;
}

void BM_base64_encode(benchmark::State& state) {
  const std::string& t = text();
  (void)base64::base64_encode(t);  // warm the heap
  for (auto _ : state) benchmark::DoNotOptimize(base64::base64_encode(t));
  state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_base64_decode(benchmark::State& state) {
  const std::string encoded = base::codec::base64_encode(text());
  (void)base64::base64_decode(encoded);  // warm the heap
  for (auto _ : state) benchmark::DoNotOptimize(base64::base64_decode(encoded));
  state.SetBytesProcessed(state.iterations() * encoded.size());
}

void BM_url_encode(benchmark::State& state) {
  const std::string& t = text();
  (void)url::url_encode(t);  // warm the heap
  for (auto _ : state) benchmark::DoNotOptimize(url::url_encode(t));
  state.SetBytesProcessed(state.iterations() * kSize);
}

}  // namespace

BENCHMARK(BM_base64_encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_base64_decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_url_encode)->Unit(benchmark::kMillisecond);
