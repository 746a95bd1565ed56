// A file's digests must equal the text digests of the same bytes, whatever
// the size relative to the read chunk.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common_tools/digest/digest.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

namespace {

// One scratch path per process, so parallel fuzzing processes never share a file; the static
// instance removes it at program exit.
struct ScratchFile {
  std::string path = "/tmp/brenvale-fuzz-digest-" + std::to_string(::getpid());
  ~ScratchFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile scratch;
  const std::string& path = scratch.path;
  // The file is rewritten on every input so it holds exactly this run's bytes; empty input leaves
  // it empty.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) __builtin_trap();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) __builtin_trap();
  std::fclose(f);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto got = digest::digest_all(bytes, std::vector<std::string>{path});
  if (!got || got->file_md5_list->size() != 1) __builtin_trap();
  const auto& file = got->file_md5_list->front();
  if (file.text_md5 != *got->text_md5 || file.text_sha256 != *got->text_sha256) __builtin_trap();
  // The digests must be texts of 32 and 64 characters, the hex lengths of 16-byte and 32-byte
  // digests.
  if (file.text_md5.size() != 32 || file.text_sha256.size() != 64) __builtin_trap();
  return 0;
}
