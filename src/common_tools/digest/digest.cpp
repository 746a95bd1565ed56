#include "common_tools/digest/digest.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common_tools/digest/dual_digest.hpp"
#include "platform/os_error.hpp"

namespace bren_vale::digest {

namespace {

constexpr char kNothingGiven[] = "source string and file list cannot be empty at the same time";
constexpr char kNulInPath[] = "file path cannot contain a NUL character";
constexpr char kNotRegular[] = "file path does not name a regular file";
constexpr std::size_t kChunk = 1024;

// Closes the file on every way out of the read.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(int fd) : fd_(fd) {}
  ~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

base::Result<HexDigests> digest_file(const std::string& path) {
  // The OS would see only the part before the NUL: a different file.
  if (path.find('\0') != std::string::npos) return std::unexpected(std::string(kNulInPath));
  // A pipe, socket or device would block the open or never end; a folder
  // keeps the system's own "Is a directory" text.
  auto refuse_unless_regular = [](const struct stat& st) -> base::Result<void> {
    if (S_ISDIR(st.st_mode)) return std::unexpected(platform::os_error_text(EISDIR));
    if (!S_ISREG(st.st_mode)) return std::unexpected(std::string(kNotRegular));
    return {};
  };
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return std::unexpected(platform::os_error_text(errno));
  if (auto r = refuse_unless_regular(st); !r) return std::unexpected(std::move(r.error()));
  // Non-blocking, and checked again once open: the path may have been swapped meanwhile.
  ReadOnlyFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd() < 0) return std::unexpected(platform::os_error_text(errno));
  if (::fstat(file.fd(), &st) != 0) return std::unexpected(platform::os_error_text(errno));
  if (auto r = refuse_unless_regular(st); !r) return std::unexpected(std::move(r.error()));
  DualDigest digest;
  char buf[kChunk];
  for (;;) {
    ssize_t n = ::read(file.fd(), buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(platform::os_error_text(errno));
    }
    digest.update(std::string_view(buf, static_cast<std::size_t>(n)));
  }
  return digest.finish();
}

}  // namespace

json::Value to_json(const FileDigest& d) {
  json::Object o;
  o.push_back("file_name", json::Value(d.file_name));
  o.push_back("text_md5", json::Value(d.text_md5));
  o.push_back("text_sha256", json::Value(d.text_sha256));
  return json::Value(std::move(o));
}

json::Value to_json(const DigestResponse& r) {
  auto text_or_null = [](const std::optional<std::string>& s) { return s ? json::Value(*s) : json::Value(nullptr); };
  json::Object o;
  o.push_back("text_md5", text_or_null(r.text_md5));
  o.push_back("text_sha256", text_or_null(r.text_sha256));
  if (r.file_md5_list) {
    json::Array list;
    list.reserve(r.file_md5_list->size());
    for (const FileDigest& d : *r.file_md5_list) list.push_back(to_json(d));
    o.push_back("file_md5_list", json::Value(std::move(list)));
  } else {
    o.push_back("file_md5_list", json::Value(nullptr));
  }
  return json::Value(std::move(o));
}

base::Result<DigestResponse> digest_all(const std::optional<std::string>& text,
                                        const std::optional<std::vector<std::string>>& files) {
  if (!text && !files) return base::fail(kNothingGiven);
  DigestResponse out;
  if (text) {
    DualDigest digest;
    digest.update(*text);
    auto hex = digest.finish();
    if (!hex) return std::unexpected(std::move(hex.error()));
    out.text_md5 = std::move(hex->md5);
    out.text_sha256 = std::move(hex->sha256);
  }
  if (files) {
    std::vector<FileDigest> list;
    list.reserve(files->size());
    for (const std::string& path : *files) {
      auto hex = digest_file(path);
      if (!hex) return std::unexpected(std::move(hex.error()));
      list.push_back(FileDigest{path, std::move(hex->md5), std::move(hex->sha256)});
    }
    out.file_md5_list = std::move(list);
  }
  return out;
}

}  // namespace bren_vale::digest
