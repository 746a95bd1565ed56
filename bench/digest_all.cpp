// digest_all of one large file, side by side with `openssl dgst -md5` and
// `openssl dgst -sha256` run back to back on the same file in the same run.
// The file is 1 GiB; BRENVALE_BENCH_DIGEST_MIB sets another size in MiB.
//   ratio_vs_openssl: openssl's combined time / digest_all's time (target >= 0.9)
//   rss_growth_kib:   peak resident memory added by digest_all (should stay flat)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common_tools/digest/digest.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::size_t file_mib() {
  const char* v = std::getenv("BRENVALE_BENCH_DIGEST_MIB");
  return v && std::atoi(v) > 0 ? static_cast<std::size_t>(std::atoi(v)) : 1024;
}

// Written once per run with pseudo-random bytes, removed at exit.
struct BigFile {
  std::string path;
  std::size_t bytes;
  BigFile() {
    path = (fs::temp_directory_path() / ("brenvale-bench-digest-" + std::to_string(::getpid()))).string();
    bytes = file_mib() << 20;
    std::vector<char> block(1 << 20);
    std::mt19937_64 rng(1);
    for (std::size_t i = 0; i + 8 <= block.size(); i += 8) {
      const std::uint64_t r = rng();
      std::memcpy(block.data() + i, &r, 8);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    for (std::size_t done = 0; done < bytes; done += block.size()) {
      block[0] = static_cast<char>(done >> 20);  // no two blocks alike
      if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) std::abort();
    }
    // Dirty pages under writeback would slow the first runs.
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
  }
  ~BigFile() { std::remove(path.c_str()); }
};

const BigFile& big_file() {
  static const BigFile file;
  return file;
}

long peak_rss_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_DigestAllVsOpenssl(benchmark::State& state) {
  const BigFile& file = big_file();
  const std::vector<std::string> files{file.path};
  const std::string openssl = "openssl dgst -md5 '" + file.path + "' >/dev/null && openssl dgst -sha256 '" +
                              file.path + "' >/dev/null";
  // Warms the page cache and the digest library before memory is measured.
  if (!bren_vale::common_tools::digest::digest_all(std::nullopt, files)) {
    state.SkipWithError("cannot read the benchmark file");
    return;
  }
  const long rss_before = peak_rss_kib();
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    auto r = bren_vale::common_tools::digest::digest_all(std::nullopt, files);
    const double t = seconds_since(start);
    if (!r) {
      state.SkipWithError(r.error().text.c_str());
      return;
    }
    benchmark::DoNotOptimize(r);
    state.SetIterationTime(t);
    ours += t;

    start = Clock::now();
    if (std::system(openssl.c_str()) != 0) {
      state.SkipWithError("openssl dgst failed");
      return;
    }
    theirs += seconds_since(start);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
  state.counters["openssl_s"] = benchmark::Counter(theirs / static_cast<double>(state.iterations()));
  state.counters["ratio_vs_openssl"] = benchmark::Counter(theirs / ours);
  state.counters["rss_growth_kib"] = benchmark::Counter(static_cast<double>(peak_rss_kib() - rss_before));
}
BENCHMARK(BM_DigestAllVsOpenssl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
