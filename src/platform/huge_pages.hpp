#pragma once
// Large buffers backed by huge pages: the first touch of fresh memory costs a
// fault per page, and with 2 MiB pages there are 512 times fewer of them.
#include <cstddef>

namespace bren_vale::platform {

// Advises the kernel to back the whole pages inside [data, data + size) with
// transparent huge pages; best done before the memory is first written. A
// buffer below one huge page is left alone, and a refusal changes nothing.
void advise_huge_pages(void* data, std::size_t size);

}  // namespace bren_vale::platform
