/*
 * Turns an image file into Base64 text of a PNG re-encoding, and turns Base64 image text back into
 * a decoded picture or a saved PNG file. Encoding opens the path as a regular file, takes the
 * format from the extension, reads the whole file, decodes it, writes PNG into memory and
 * Base64-encodes those bytes. Decoding takes the format from the leading bytes instead, and saving
 * reuses that decode before it creates and writes the output file. Each step hands back the first
 * failure it meets, unchanged.
 */
#include "common_tools/base64/picture_base64.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <vector>

#include "base/codec/base64.hpp"
#include "common_tools/picture/byte_sink.hpp"
#include "common_tools/picture/decode.hpp"
#include "common_tools/picture/formats.hpp"
#include "common_tools/picture/output_path.hpp"
#include "common_tools/picture/png_writer.hpp"
#include "platform/os_error.hpp"
#include "platform/regular_file.hpp"

namespace bren_vale::common_tools::base64 {

namespace {

constexpr std::string_view kUnknownFormat = "The image format could not be determined";
constexpr std::string_view kNotRegular = "The image path does not name a regular file";

// The file as it was when opened, read through an 8 KiB buffer: a file that
// grows meanwhile is read no further.
base::Result<std::vector<std::uint8_t>> read_all(const platform::ReadOnlyFile& file) {
  // The size is taken once, so the loop ends at the length the file had when opened.
  const auto size = static_cast<std::size_t>(file.size());
  std::vector<std::uint8_t> data;
  data.reserve(size);
  std::uint8_t buffer[8192];
  while (data.size() < size) {
    // Each read asks for at most the bytes still missing: a 20000-byte file is read as 8192, 8192,
    // then 3616 bytes.
    ssize_t n = ::read(file.fd(), buffer, std::min(sizeof buffer, size - data.size()));
    if (n < 0) {
      // A read cut short by a signal is retried rather than reported.
      if (errno == EINTR) continue;
      return base::fail(platform::os_error_text(errno));
    }
    // A file that shrank ends the loop early, and the shorter data is returned.
    if (n == 0) break;
    data.insert(data.end(), buffer, buffer + n);
  }
  return data;
}

}  // namespace

base::Result<std::string> base64_encode_of_image(const std::string& path) {
  auto file = platform::open_regular_file(path);
  // A folder opens, and fails only when read: its name is judged first.
  const bool folder = !file && file.error().os_error == EISDIR;
  if (!file && !folder) {
    // An open failure that carries no OS code is reported as a path that is not a regular file.
    if (file.error().os_error == 0) return base::fail(std::string(kNotRegular));
    return base::fail(platform::os_error_text(file.error().os_error));
  }
  // The extension is judged before the folder case, so a folder named "x.txt" gives the
  // unknown-format text while one named "x.png" gives the EISDIR text.
  auto format = picture::format_from_extension(path);
  if (!format) return base::fail(std::string(kUnknownFormat));
  if (folder) return base::fail(platform::os_error_text(EISDIR));
  auto data = read_all(*file);
  if (!data) return std::unexpected(data.error());
  auto decoded = picture::decode_picture(*format, *data);
  if (!decoded) return std::unexpected(decoded.error());
  // The raw file bytes are released before the PNG is built, so both are not held at once.
  data->clear();
  data->shrink_to_fit();
  picture::MemorySink png;
  if (auto written = picture::write_png(*decoded, png); !written) return std::unexpected(written.error());
  // The pixels are dropped before the Base64 text is built, lowering peak memory.
  decoded->pixels = {};
  return base::codec::base64_encode(
      std::string_view(reinterpret_cast<const char*>(png.bytes.data()), png.bytes.size()));
}

base::Result<picture::Picture> picture_from_base64(const std::string& source) {
  auto bytes = base::codec::base64_decode(source);
  if (!bytes) return std::unexpected(bytes.error());
  // The decoded bytes are viewed as unsigned without a copy; the view lives only while bytes does.
  std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  auto format = picture::format_from_signature(data);
  if (!format) return base::fail(std::string(kUnknownFormat));
  auto decoded = picture::decode_picture(*format, data);
  if (!decoded) return std::unexpected(decoded.error());
  return std::move(*decoded);
}

base::Result<std::string> base64_save_image(const std::string& source) {
  auto decoded = picture_from_base64(source);
  if (!decoded) return std::unexpected(decoded.error());
  // The path and its display text are both obtained before any file is created, so a failure here
  // leaves nothing on disk.
  auto path = picture::picture_output_path();
  if (!path) return std::unexpected(path.error());
  auto text = picture::output_path_text(*path);
  if (!text) return std::unexpected(text.error());
  picture::FileSink file;
  if (!file.create(*path)) return std::unexpected(file.error());
  // A refused layout leaves the created file behind, empty.
  if (auto written = picture::write_png(*decoded, file); !written) return std::unexpected(written.error());
  // Closing can fail, and that failure is returned instead of the path.
  if (!file.close()) return std::unexpected(file.error());
  return *text;
}

}  // namespace bren_vale::common_tools::base64
