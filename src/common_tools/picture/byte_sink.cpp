/*
 * Implements the memory and file sinks. FileSink gathers writes in an 8 KiB buffer and sends them
 * to its descriptor when the buffer fills, on flush and on close, keeping the first failure's
 * text. create must come before writing. Only close reports whether the last bytes reached the
 * file, because the destructor closes without flushing.
 */
#include "common_tools/picture/byte_sink.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os_error.hpp"

namespace bren_vale::common_tools::picture {

namespace {
constexpr std::size_t kFileBuffer = 8192;
}

bool MemorySink::write(const std::uint8_t* data, std::size_t size) {
  bytes.insert(bytes.end(), data, data + size);
  return true;
}

FileSink::~FileSink() {
  if (fd_ >= 0) ::close(fd_);
}

// Keeps the first error and returns false, so callers can return its result.
bool FileSink::fail(int err) {
  if (error_.empty()) error_ = platform::os_error_text(err);
  return false;
}

bool FileSink::create(const std::filesystem::path& path) {
  // O_TRUNC empties an existing file; the 0666 mode is further reduced by the process umask.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return fail(errno);
  buffer_.reserve(kFileBuffer);
  return true;
}

bool FileSink::write(const std::uint8_t* data, std::size_t size) {
  if (fd_ < 0) return fail(EBADF);
  while (size > 0) {
    // Example: 20000 bytes into an empty buffer send 8192 twice and leave 3616 buffered.
    std::size_t n = std::min(size, kFileBuffer - buffer_.size());
    buffer_.insert(buffer_.end(), data, data + n);
    data += n;
    size -= n;
    if (buffer_.size() == kFileBuffer && !flush()) return false;
  }
  return true;
}

bool FileSink::flush() {
  if (fd_ < 0) return fail(EBADF);
  std::size_t done = 0;
  while (done < buffer_.size()) {
    // Partial writes advance done, and EINTR retries.
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return true;
}

bool FileSink::close() {
  bool ok = flush();
  if (fd_ >= 0) {
    // A close error counts only when the flush succeeded, so the first failure's text stays. fd_
    // is reset either way, so the destructor never closes it again.
    if (::close(fd_) != 0 && ok) ok = fail(errno);
    fd_ = -1;
  }
  return ok;
}

}  // namespace bren_vale::common_tools::picture
