# The libraries of the core, all from Debian packages, gathered in one target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(CORE_DEPS REQUIRED IMPORTED_TARGET
  sqlite3 libcrypto spdlog fmt yaml-0.1 qrcodegencpp libpng zlib libjpeg libwebp libwebpdemux libtiff-4 OpenEXR libbrotlidec libbrotlienc)
find_library(GIF_LIBRARY gif REQUIRED)

add_library(brenvale_deps INTERFACE)
target_link_libraries(brenvale_deps INTERFACE PkgConfig::CORE_DEPS ${GIF_LIBRARY} Threads::Threads)
target_compile_definitions(brenvale_deps INTERFACE SPDLOG_FMT_EXTERNAL)
