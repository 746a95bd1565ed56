#pragma once
// Opening a file that a command reads whole. Only a regular file will do: a
// pipe would block the open, and a device such as /dev/zero never ends.
#include <sys/types.h>

#include <expected>
#include <string>

namespace bren_vale::platform {

// Why a path was not opened: an OS error code, or 0 when it names something
// other than a regular file or a folder. A folder fails with EISDIR.
struct OpenRefusal {
  int os_error = 0;
};

class ReadOnlyFile;

// Looks the path up following links, opens it without blocking and checks it
// again once open, since the path may have been swapped in between. A NUL in
// the path fails with EINVAL: the OS would see only the part before it.
std::expected<ReadOnlyFile, OpenRefusal> open_regular_file(const std::string& path);

class ReadOnlyFile {
 public:
  ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(ReadOnlyFile&&) = delete;
  ~ReadOnlyFile();

  int fd() const { return fd_; }
  // The size when it was opened; a reader reads no further.
  off_t size() const { return size_; }

 private:
  friend std::expected<ReadOnlyFile, OpenRefusal> open_regular_file(const std::string& path);
  ReadOnlyFile(int fd, off_t size) : fd_(fd), size_(size) {}
  int fd_;
  off_t size_;
};

}  // namespace bren_vale::platform
