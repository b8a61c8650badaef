#include "GrowingMemory.h"

#include <cstdlib>

// Windows has no mapping to move: the bytes are copied, once for each
// doubling.
void *growMemory(void *data, std::size_t, std::size_t capacity)
{
    return std::realloc(data, capacity);
}

void freeMemory(void *data, std::size_t)
{
    std::free(data);
}
