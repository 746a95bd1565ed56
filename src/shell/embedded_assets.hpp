#pragma once
// The data that brenvale-embed turns into C++ at build time: the icon at both
// sizes as raw RGBA pixels, and the page set. The generated files include this
// header, so a definition that strays from its declaration fails to compile.
#include <cstdint>
#include <span>

#include "protocol/page_assets.hpp"

namespace bren_vale::shell {

extern const std::uint8_t kIcon128[128 * 128 * 4];
extern const std::uint8_t kIcon512[512 * 512 * 4];

std::span<const protocol::PageAsset> embedded_pages();

}  // namespace bren_vale::shell
