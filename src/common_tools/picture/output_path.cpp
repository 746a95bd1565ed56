/*
 * Names files for written pictures: a random version-4 UUID plus .png under the profile folder. It
 * also gives a path back as UTF-8 text.
 */
#include "common_tools/picture/output_path.hpp"

#include <array>
#include <cstdint>

#include "base/codec/utf8.hpp"
#include "platform/known_folders.hpp"
#include "platform/random.hpp"

namespace bren_vale::common_tools::picture {

std::string random_uuid_v4() {
  std::array<std::uint8_t, 16> b{};
  if (!platform::random_bytes(b)) return {};
  // Sets the version nibble to 4 and the top two bits of byte 8 to binary 10, as version-4 UUIDs
  // require.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 make the 8-4-4-4-12 groups.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[b[i] >> 4]);
    out.push_back(kHex[b[i] & 15]);
  }
  return out;
}

base::Result<std::filesystem::path> picture_output_path() {
  auto folder = platform::profile_folder();
  if (!folder) return base::fail("获取用户目录失败");
  std::string name = random_uuid_v4();
  // Without random bytes there is no fresh name; no file may be overwritten.
  if (name.empty()) return base::fail("获取用户目录失败");
  return *folder / (name + ".png");
}

base::Result<std::string> output_path_text(const std::filesystem::path& path) {
  // A native path that is not valid UTF-8 is refused.
  if (!base::codec::check_utf8(path.native())) return base::fail("获取文件路径失败");
  return path.native();
}

}  // namespace bren_vale::common_tools::picture
