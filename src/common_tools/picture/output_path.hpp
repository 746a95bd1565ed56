#pragma once
// Where written pictures go: the profile folder, a random UUID version 4 and
// ".png".
#include <filesystem>
#include <string>

#include "base/error.hpp"

namespace bren_vale::common_tools::picture {

// First stage: the path, or "获取用户目录失败".
base::Result<std::filesystem::path> picture_output_path();
// Second stage: the path as text, or "获取文件路径失败".
base::Result<std::string> output_path_text(const std::filesystem::path& path);

// 36 characters, lower-case hexadecimal in groups of 8-4-4-4-12; empty when
// the random source fails.
std::string random_uuid_v4();

}  // namespace bren_vale::common_tools::picture
