/*
 * Advises transparent huge pages for a buffer of at least 2 MiB. It rounds the start up and the
 * end down to page bounds, so madvise is only ever given whole pages inside the buffer.
 */
#include "platform/huge_pages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace bren_vale::platform {

void advise_huge_pages(void* data, std::size_t size) {
  constexpr std::size_t kHugePage = 2u << 20;
  if (size < kHugePage) return;
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (at + page - 1) & ~(page - 1), end = (at + size) & ~(page - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace bren_vale::platform
