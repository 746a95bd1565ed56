#pragma once
// digest_all: MD5 and SHA-256 of an optional text and of any number of files.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "json/value.hpp"

namespace bren_vale::common_tools::digest {

struct FileDigest {
  std::string file_name;  // the path exactly as given
  std::string text_md5;
  std::string text_sha256;
};

struct DigestResponse {
  std::optional<std::string> text_md5;     // null without a text
  std::optional<std::string> text_sha256;  // null without a text
  std::optional<std::vector<FileDigest>> file_md5_list;  // null without a list
};

// Keys in declared order; absent values as null.
json::Value to_json(const FileDigest& d);
json::Value to_json(const DigestResponse& r);

// Fails on the first path that cannot be opened or read, dropping everything
// digested so far.
base::Result<DigestResponse> digest_all(const std::optional<std::string>& text,
                                        const std::optional<std::vector<std::string>>& files);

}  // namespace bren_vale::common_tools::digest
