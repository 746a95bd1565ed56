/*
 * Writes texts into a reused memfd and reads them back on the other side. start() rewinds, then
 * append() writes at rising offsets; written_ counts this call's bytes while size_ keeps the most
 * ever written, which trim() weighs against kKeptBuffer. The file is never truncated, so a reader
 * takes only the length it is told. Readers either copy into a reused ReadBuffer or map the bytes
 * read-only.
 */
#include "shell/extension/memory_file.hpp"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "shell/extension/page_channel.hpp"

namespace bren_vale::shell::extension {

int MemoryFile::write(std::string_view text) { return start() && append(text) ? fd_ : -1; }

bool MemoryFile::start() {
  written_ = 0;
  if (fd_ >= 0) return true;
  fd_ = ::memfd_create("brenvale-page-call", MFD_CLOEXEC);
  size_ = 0;
  return fd_ >= 0;
}

bool MemoryFile::append(std::string_view piece) {
  for (std::size_t at = 0; at < piece.size();) {
    ssize_t n = ::pwrite(fd_, piece.data() + at, piece.size() - at, static_cast<off_t>(written_ + at));
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write would loop forever; any failure drops the file, so the next start() makes
    // a fresh one.
    if (n <= 0) {
      release();
      return false;
    }
    at += static_cast<std::size_t>(n);
  }
  written_ += piece.size();
  if (written_ > size_) size_ = written_;
  return true;
}

void MemoryFile::trim() {
  if (size_ > kKeptBuffer) release();
}

void MemoryFile::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  written_ = 0;
}

bool ReadBuffer::reserve(std::size_t length) {
  if (capacity >= length) return true;
  // The old buffer is freed before the new one is allocated, so both are never held at once; on
  // failure capacity stays 0.
  data.reset();
  capacity = 0;
  data.reset(new (std::nothrow) char[length]);
  if (!data) return false;
  capacity = length;
  return true;
}

void ReadBuffer::trim() {
  if (capacity > kKeptBuffer) {
    data.reset();
    capacity = 0;
  }
  size = 0;
}

bool read_memory_file(int fd, std::size_t length, ReadBuffer& out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<std::size_t>(st.st_size) < length) return false;
  if (!out.reserve(length)) return false;
  for (std::size_t at = 0; at < length;) {
    ssize_t n = ::pread(fd, out.data.get() + at, length - at, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  out.size = length;
  return true;
}

const char* map_memory_file(int fd, std::size_t length) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<std::size_t>(st.st_size) < length) return nullptr;
  // mmap refuses a zero length, so an empty text gets a static empty string, which
  // unmap_memory_file skips.
  if (length == 0) return "";
  void* data = ::mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
  return data == MAP_FAILED ? nullptr : static_cast<const char*>(data);
}

void unmap_memory_file(const char* data, std::size_t length) {
  if (length > 0) ::munmap(const_cast<char*>(data), length);
}

}  // namespace bren_vale::shell::extension
