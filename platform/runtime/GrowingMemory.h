#pragma once

#include <cstddef>

// The system's half of GrowingBytes: memory of `capacity` bytes holding the
// `size` bytes at `data` (none when `data` is null), which it may move; null
// when there is no such memory, `data` then kept as it was.
void *growMemory(void *data, std::size_t size, std::size_t capacity);
// Gives back what growMemory gave, `capacity` bytes of it.
void freeMemory(void *data, std::size_t capacity);
