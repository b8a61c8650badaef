/*
 * Keeps appended bytes in one heap block that realloc enlarges when the next piece does not fit;
 * clear frees it and leaves an empty object that can be appended to again.
 */
#include "GrowingBytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

void GrowingBytes::append(std::string_view text)
{
    if (m_size + text.size() > m_capacity) {
        const bool inside = text.data() >= m_data && text.data() < m_data + m_size;
        const std::size_t from = inside ? std::size_t(text.data() - m_data) : 0;
        const std::size_t capacity = std::max({m_capacity * 2, m_size + text.size(), std::size_t(64 * 1024)});
        // Windows has no mapping to move: the bytes are copied, once for
        // each doubling.
        void *grown = std::realloc(m_data, capacity);
        // A failed realloc leaves the old block allocated, so m_data is replaced only after this
        // test.
        if (!grown) {
            throw std::bad_alloc();
        }
        m_data = static_cast<char *>(grown);
        m_capacity = capacity;
        if (inside) {
            text = std::string_view(m_data + from, text.size());
        }
    }
    if (!text.empty()) {
        std::memmove(m_data + m_size, text.data(), text.size());
    }
    m_size += text.size();
}

void GrowingBytes::clear()
{
    // Null, when nothing was ever allocated, is allowed here.
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}
