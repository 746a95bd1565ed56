// SM3 and SM4 command bodies on 64 MiB, and the SM4 standard block iterated a
// million times. bench/crypto_vs_openssl runs these beside openssl on the same bytes.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "common_tools/crypto_algorithm/sm3_sm4_commands.hpp"
#include "common_tools/crypto_algorithm/sm4.hpp"
#include "platform/huge_pages.hpp"

using namespace bren_vale::common_tools::crypto_algorithm;

namespace {

constexpr std::size_t kSize = 64u << 20;

// The cipher step into one ciphertext buffer, reserved as the command reserves its reply.
std::optional<std::string> encrypt(Sm4Mode mode, std::string_view key, std::string_view iv, std::string_view plain) {
  std::string out;
  out.reserve(sm4_padded_size(plain.size()));
  bren_vale::platform::advise_huge_pages(out.data(), out.capacity());
  if (!sm4_encrypt_padded(mode, key, iv, plain, [&](std::string_view piece) { out.append(piece); })) return std::nullopt;
  return out;
}

const std::string& payload() {
  static const std::string bytes = [] {
    std::string s(kSize, '\0');
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return s;
  }();
  return bytes;
}

void BM_Sm3Command(benchmark::State& state) {
  payload();  // built before the clock starts
  for (auto _ : state) benchmark::DoNotOptimize(sm3_encrypt(payload()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_Sm4EncryptCommand(benchmark::State& state) {
  payload();
  for (auto _ : state) {
    state.PauseTiming();
    Sm4EncryptRequest r;
    r.input_format = DataFormat::Text;
    r.output_format = DataFormat::Hex;
    r.source_string = payload();
    r.key = "0123456789abcdef";
    r.key_format = DataFormat::Text;
    r.iv = "fedcba9876543210";
    r.iv_format = DataFormat::Text;
    r.sm4_algorithm_type = static_cast<Sm4Mode>(state.range(0));
    state.ResumeTiming();
    auto reply = sm4_encrypt(std::move(r));
    // The hex text is made as the reply is written.
    std::size_t written = 0;
    if (reply) reply->write([&](std::string_view piece) { written += piece.size(); });
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

// The padded cipher step alone, without the text conversions around it.
void BM_Sm4CipherStep(benchmark::State& state) {
  const auto mode = static_cast<Sm4Mode>(state.range(0));
  const std::string& plain = payload();
  for (auto _ : state)
    benchmark::DoNotOptimize(encrypt(mode, "0123456789abcdef", "fedcba9876543210", plain));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

// GB/T 32907's million-fold encryption of its example block.
void BM_Sm4StandardMillionFold(benchmark::State& state) {
  const std::string key = "\x01\x23\x45\x67\x89\xab\xcd\xef\xfe\xdc\xba\x98\x76\x54\x32\x10";
  for (auto _ : state) {
    std::string block = key;
    for (int i = 0; i < 1000000; ++i) block = encrypt(Sm4Mode::Ecb, key, {}, block)->substr(0, 16);
    if (block != "\x59\x52\x98\xc7\xc6\xfd\x27\x1f\x04\x02\xf8\x04\xc3\x3d\x3f\x66") state.SkipWithError("wrong result");
  }
}

}  // namespace

// A run of 64 MiB takes a large part of a second: several are averaged, not one.
BENCHMARK(BM_Sm3Command)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Sm4EncryptCommand)->Arg(0)->Arg(1)->ArgNames({"mode"})->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Sm4CipherStep)->Arg(0)->Arg(1)->ArgNames({"mode"})->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Sm4StandardMillionFold)->Unit(benchmark::kMillisecond)->Iterations(1);
