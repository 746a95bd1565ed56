#pragma once
// The built-in application context: fixed when the program is built.
namespace bren_vale::app {

// Also the window title and the stem of the log file's name.
inline constexpr char kProductName[] = "brenvale";
inline constexpr char kVersion[] = "0.0.18";
// Names the folders of the log and of the web view's data.
inline constexpr char kIdentifier[] = "com.qorv.brenvale";

}  // namespace bren_vale::app
