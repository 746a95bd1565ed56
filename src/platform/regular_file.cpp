/*
 * Opens a path for reading only when it is a regular file. Its kind is checked by stat before the
 * open and by fstat after it, and the size kept is the one from the second check.
 */
#include "platform/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bren_vale::platform {

namespace {

std::expected<void, OpenRefusal> check_kind(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return std::unexpected(OpenRefusal{EISDIR});
  if (!S_ISREG(st.st_mode)) return std::unexpected(OpenRefusal{0});
  return {};
}

}  // namespace

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<ReadOnlyFile, OpenRefusal> open_regular_file(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::unexpected(OpenRefusal{EINVAL});
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return std::unexpected(OpenRefusal{errno});
  if (auto kind = check_kind(st); !kind) return std::unexpected(kind.error());
  // O_NONBLOCK stops the open from waiting on a FIFO swapped in after the stat. A failed open
  // leaves fd_ negative, and the destructor skips it.
  ReadOnlyFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), 0);
  if (file.fd_ < 0) return std::unexpected(OpenRefusal{errno});
  if (::fstat(file.fd_, &st) != 0) return std::unexpected(OpenRefusal{errno});
  if (auto kind = check_kind(st); !kind) return std::unexpected(kind.error());
  file.size_ = st.st_size;
  return file;
}

}  // namespace bren_vale::platform
