#pragma once
// The product's identity, fixed when the program is built. The version comes
// from the project's version in CMakeLists.txt (base/version.hpp is generated).
#include "base/version.hpp"

namespace bren_vale::base::product {

// Also the window title and the stem of the log file's name.
inline constexpr char kName[] = "brenvale";
// Names the folders of the log and of the web view's data.
inline constexpr char kIdentifier[] = "com.qorv.brenvale";

}  // namespace bren_vale::base::product
