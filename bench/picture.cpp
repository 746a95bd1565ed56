// QR code, barcode and picture Base64 at the sizes a user can reach; the peak
// resident size of the process is reported with each result.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <jpeglib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common_tools/base64/picture_base64.hpp"
#include "common_tools/picture/byte_sink.hpp"
#include "common_tools/picture/png_writer.hpp"
#include "common_tools/picture/symbol_commands.hpp"

namespace fs = std::filesystem;
using namespace bren_vale;
using namespace bren_vale::common_tools;

namespace {

// ru_maxrss is in KiB on Linux, so dividing by 1024 gives MiB. It is the peak since the process
// started, so it never falls below what earlier benchmarks reached.
void report_peak(benchmark::State& state) {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_MiB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A temporary home for the written pictures, removed at exit.
struct TempHome {
  // Named by process id, so concurrent runs do not share files.
  fs::path dir = fs::temp_directory_path() / ("brenvale-bench-" + std::to_string(::getpid()));
  // HOME is pointed at the directory, so anything the commands write under the home directory
  // lands there and goes with it at exit.
  TempHome() {
    fs::create_directories(dir);
    ::setenv("HOME", dir.c_str(), 1);
  }
  ~TempHome() {
    // Removal errors are ignored, since this runs during exit.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

const fs::path& home() {
  // Created on the first call and destroyed at exit, after the benchmarks.
  static const TempHome h;
  return h.dir;
}

// Three bytes per pixel, row by row. The channels are x, y and x xor y cut to 8 bits, so pixel
// (300, 2) gets 44, 2 and 46.
picture::Picture gradient(std::uint32_t w, std::uint32_t h) {
  picture::Picture p;
  p.width = w;
  p.height = h;
  p.layout = picture::Layout::Rgb8;
  // Widened to size_t before multiplying, which for 4000 × 3000 gives 36,000,000 bytes.
  p.pixels.resize(std::size_t{w} * h * 3);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint8_t* px = p.pixels.data() + (std::size_t{y} * w + x) * 3;
      px[0] = static_cast<std::uint8_t>(x);
      px[1] = static_cast<std::uint8_t>(y);
      px[2] = static_cast<std::uint8_t>(x ^ y);
    }
  return p;
}

std::string large_png() {
  fs::path file = home() / "large.png";
  // Written only once per run; later calls return the existing file.
  if (!fs::exists(file)) {
    picture::FileSink sink;
    sink.create(file);
    (void)picture::write_png(gradient(4000, 3000), sink);
    sink.close();
  }
  return file.string();
}

std::string large_jpeg() {
  fs::path file = home() / "large.jpg";
  // The same gradient as the PNG, compressed with libjpeg's default settings.
  if (!fs::exists(file)) {
    picture::Picture p = gradient(4000, 3000);
    FILE* out = std::fopen(file.c_str(), "wb");
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = p.width;
    c.image_height = p.height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    // One row per call. Each row starts at next_scanline × width × 3, and next_scanline advances
    // as rows are written.
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = p.pixels.data() + std::size_t{c.next_scanline} * p.width * 3;
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(out);
  }
  return file.string();
}

void BM_GetQrcodeVersion40(benchmark::State& state) {
  // 2953 bytes is the byte-mode capacity of a version 40 QR code at the lowest error correction
  // level.
  const std::string text(2953, 'a');
  for (auto _ : state) benchmark::DoNotOptimize(picture::get_qrcode(text));
  report_peak(state);
}
BENCHMARK(BM_GetQrcodeVersion40)->Unit(benchmark::kMillisecond);

void BM_ExportQrcode(benchmark::State& state) {
  // Called first so that HOME points at the temporary directory before any export.
  home();
  const std::string text(2953, 'a');
  for (auto _ : state) {
    auto path = picture::export_qrcode(text);
    // Removing each file inside the loop keeps the directory from filling, and the removal counts
    // in the time.
    if (path) fs::remove(*path);
  }
  report_peak(state);
}
BENCHMARK(BM_ExportQrcode)->Unit(benchmark::kMillisecond);

void BM_GetBarcode256(benchmark::State& state) {
  const std::string text(256, 'W');
  for (auto _ : state) benchmark::DoNotOptimize(picture::get_barcode(text));
  report_peak(state);
}
BENCHMARK(BM_GetBarcode256)->Unit(benchmark::kMillisecond);

void BM_Base64OfPng4000x3000(benchmark::State& state) {
  // The file is made before the loop, so only the reading and encoding are timed.
  const std::string file = large_png();
  for (auto _ : state) benchmark::DoNotOptimize(base64::base64_encode_of_image(file));
  report_peak(state);
}
BENCHMARK(BM_Base64OfPng4000x3000)->Unit(benchmark::kMillisecond);

void BM_Base64OfJpeg4000x3000(benchmark::State& state) {
  const std::string file = large_jpeg();
  for (auto _ : state) benchmark::DoNotOptimize(base64::base64_encode_of_image(file));
  report_peak(state);
}
BENCHMARK(BM_Base64OfJpeg4000x3000)->Unit(benchmark::kMillisecond);

}  // namespace
