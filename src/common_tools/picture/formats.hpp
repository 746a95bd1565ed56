#pragma once
// The picture formats the reader knows, chosen by file-name extension or by
// the leading bytes of the data.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace bren_vale::common_tools::picture {

enum class Format { Png, Jpeg, Gif, WebP, Pnm, Tiff, Tga, Dds, Bmp, Ico, Hdr, OpenExr, Farbfeld, Avif, Qoi };

// The name that messages use ("Png", "OpenExr", ...).
std::string_view format_name(Format format);

// By the part of the file name after its last dot, in any ASCII letter case.
std::optional<Format> format_from_extension(const std::filesystem::path& path);

// By the first row of the signature table that starts the first 16 bytes.
std::optional<Format> format_from_signature(std::span<const std::uint8_t> bytes);

}  // namespace bren_vale::common_tools::picture
