#pragma once

#include <cstddef>
#include <string_view>

// Bytes appended one after the other, in memory that doubles as it grows:
// on POSIX without copying, the system moving the pages to a larger mapping;
// on Windows by a copy. Appending may move the bytes, so a pointer into them
// holds only until the next append.
class GrowingBytes
{
public:
    GrowingBytes() = default;
    GrowingBytes(const GrowingBytes &) = delete;
    GrowingBytes &operator=(const GrowingBytes &) = delete;
    ~GrowingBytes() { clear(); }

    const char *data() const { return m_data; }
    std::size_t size() const { return m_size; }

    // Appends `text`, which may itself lie in these bytes.
    void append(std::string_view text);
    // Gives all the memory back.
    void clear();

private:
    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
