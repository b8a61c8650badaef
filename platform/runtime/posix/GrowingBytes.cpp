/*
 * Keeps appended bytes in one anonymous mapping, made by the first append that needs room,
 * enlarged by mremap and unmapped by clear, after which appending can start afresh.
 */
#include "GrowingBytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

void GrowingBytes::append(std::string_view text)
{
    if (m_size + text.size() > m_capacity) {
        const bool inside = text.data() >= m_data && text.data() < m_data + m_size;
        const std::size_t from = inside ? std::size_t(text.data() - m_data) : 0;
        // Room for 10 bytes in an empty block takes 65536; one byte more than 65536 then takes
        // 131072.
        const std::size_t capacity = std::max({m_capacity * 2, m_size + text.size(), std::size_t(64 * 1024)});
        void *grown = m_data ? ::mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE)
                             : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // Thrown before any member changes, so the bytes already held stay valid.
        if (grown == MAP_FAILED) {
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
        ::munmap(m_data, m_capacity);
    }
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}
