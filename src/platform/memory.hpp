#pragma once
// Advice to the system about large buffers.
#include <cstddef>

namespace bren_vale::platform {

// Asks that a large, not yet touched buffer be backed by huge pages. Each first
// touch of a small page is a fault, and on virtual machines a costly one: a
// reply of a few hundred MiB otherwise spends longer in faults than in work.
// Only advice: nothing changes for the caller when the system ignores it.
void prefer_huge_pages(void* data, std::size_t size);

}  // namespace bren_vale::platform
