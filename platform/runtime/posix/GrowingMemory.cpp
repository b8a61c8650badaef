#include "GrowingMemory.h"

#include <sys/mman.h>

// The pages move to a larger mapping: nothing is copied.
void *growMemory(void *data, std::size_t size, std::size_t capacity)
{
    void *grown = data ? ::mremap(data, size, capacity, MREMAP_MAYMOVE)
                       : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return grown == MAP_FAILED ? nullptr : grown;
}

void freeMemory(void *data, std::size_t capacity)
{
    ::munmap(data, capacity);
}
