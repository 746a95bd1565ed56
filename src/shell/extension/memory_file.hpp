#pragma once
// Texts between the window and its web process, passed as memory files: the
// writer keeps its file for the next call, the reader copies the text out at
// once, so that neither side ever sees the other change bytes under it.
#include <cstddef>
#include <memory>
#include <string_view>

namespace bren_vale::shell::extension {

class MemoryFile {
 public:
  MemoryFile() = default;
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() { release(); }

  // Writes `text` at the start of the file; the fd to pass on (still owned
  // here), or -1 when the file cannot be made or written.
  int write(std::string_view text);
  // The same in steps: start() makes the file when needed and goes back to
  // its start, append() writes on after what is there; false on failure.
  bool start();
  bool append(std::string_view piece);
  std::size_t written() const { return written_; }
  int fd() const { return fd_; }
  // Once the reader has its copy: a file grown past the kept size goes.
  void trim();
  void release();

 private:
  int fd_ = -1;
  std::size_t size_ = 0;
  std::size_t written_ = 0;
};

// A buffer that the text read from a memory file lands in, kept for the next
// call up to the kept size.
struct ReadBuffer {
  std::unique_ptr<char[]> data;
  std::size_t capacity = 0;
  std::size_t size = 0;

  // Room for `length` bytes, the old ones not kept; false without memory.
  bool reserve(std::size_t length);
  void trim();
};

// Reads the first `length` bytes of the file `fd` into `out`; false when the
// file is shorter or cannot be read.
bool read_memory_file(int fd, std::size_t length, ReadBuffer& out);

// The first `length` bytes of the file `fd` mapped for reading, for a reader
// that copies them out once anyway; unmapped by `unmap_memory_file`. nullptr
// when the file is shorter or cannot be mapped.
const char* map_memory_file(int fd, std::size_t length);
void unmap_memory_file(const char* data, std::size_t length);

}  // namespace bren_vale::shell::extension
