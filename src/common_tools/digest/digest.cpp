/*
 * Computes MD5 and SHA-256 of an optional text and of listed files through DualDigest, and shapes
 * the results as JSON. Files are opened only if regular and are read in 1024-byte chunks. The
 * first failing path ends the whole request with its error text. Each FileDigest keeps the path
 * exactly as it was given.
 */
#include "common_tools/digest/digest.hpp"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common_tools/digest/dual_digest.hpp"
#include "platform/os_error.hpp"
#include "platform/regular_file.hpp"

namespace bren_vale::common_tools::digest {

namespace {

constexpr char kNothingGiven[] = "source string and file list cannot be empty at the same time";
constexpr char kNulInPath[] = "file path cannot contain a NUL character";
constexpr char kNotRegular[] = "file path does not name a regular file";
constexpr std::size_t kChunk = 1024;

base::Result<HexDigests> digest_file(const std::string& path) {
  // The OS would see only the part before the NUL: a different file.
  if (path.find('\0') != std::string::npos) return std::unexpected(std::string(kNulInPath));
  auto file = platform::open_regular_file(path);
  if (!file) {
    // An os_error of 0 marks a path that opened but is not a regular file; any other value is
    // turned into the system's message for it.
    if (file.error().os_error == 0) return std::unexpected(std::string(kNotRegular));
    return std::unexpected(platform::os_error_text(file.error().os_error));
  }
  DualDigest digest;
  char buf[kChunk];
  for (;;) {
    // A read of 0 bytes is end of file. An interrupted read is retried, and any other error ends
    // the request with errno's text.
    ssize_t n = ::read(file->fd(), buf, sizeof buf);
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
  // Absent fields are written as JSON null rather than left out, so every reply carries all three
  // keys.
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
  // Only both being absent is an error. An empty text still gets the digests of no bytes, and an
  // empty list gives an empty array.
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

}  // namespace bren_vale::common_tools::digest
