/*
 * Keeps appended bytes in one block, calling growMemory only when the next piece does not fit and
 * returning the block through freeMemory with its current capacity.
 */
#include "GrowingBytes.h"

#include "GrowingMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

void GrowingBytes::append(std::string_view text)
{
    if (m_size + text.size() > m_capacity) {
        // Growing may move the block, so a text inside it is kept as an offset and found again
        // afterwards.
        const bool inside = text.data() >= m_data && text.data() < m_data + m_size;
        const std::size_t from = inside ? std::size_t(text.data() - m_data) : 0;
        const std::size_t capacity = std::max({m_capacity * 2, m_size + text.size(), std::size_t(64 * 1024)});
        void *grown = growMemory(m_data, m_capacity, capacity);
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
    if (m_data) {
        freeMemory(m_data, m_capacity);
    }
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}
