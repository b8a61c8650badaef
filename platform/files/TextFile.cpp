/*
 * Serves reads from the block held in memory and gathers written lines until they are flushed or
 * the file is closed. Each read or write first passes step(), which refuses a file not open in
 * that direction and lets an armed fault in. A failure drops the open file and its content before
 * it raises.
 */
#include "TextFile.h"

#include "IoError.h"

#include <algorithm>
#include <cstring>
#include <utility>

// The bytes taken from what reset() read, and the lines gathered for a
// write: the same on every system.

using IoFault::Op;

void TextFile::assign(std::string name)
{
    abandon();
    m_name = std::move(name);
}

void TextFile::forgetContent()
{
    m_writing = false;
    m_inPlace = false;
    m_content = ByteBlock{};
    m_pos = 0;
    m_end = 0;
    m_pending.clear();
}

void TextFile::fail(int errorCode)
{
    abandon();
    throw EInOutError(errorCode);
}

void TextFile::step(Op op)
{
    if (!m_open || m_writing != (op == Op::Write)) {
        failNotOpen();
    }
    if (const int error = IoFault::check(op)) {
        fail(error);
    }
}

bool TextFile::eof()
{
    step(Op::Eof);
    return m_pos >= m_end;
}

bool TextFile::bytesBehindEndMark()
{
    // With the bytes "ab", 0x1A, "c", m_end is 2 and the size 4, so 3 < 4 holds; with the mark
    // last, 3 < 3 does not.
    return eof() && m_end + 1 < m_content.size;
}

bool TextFile::skip(char byte)
{
    step(Op::Read);
    if (m_pos >= m_end || m_content.data[m_pos] != byte) {
        return false;
    }
    ++m_pos;
    return true;
}

std::string_view TextFile::read(std::size_t count)
{
    step(Op::Read);
    const std::string_view bytes(m_content.data.get() + m_pos, std::min(count, m_end - m_pos));
    m_pos += bytes.size();
    return bytes;
}

bool TextFile::readUntil(char terminator, std::string_view &field)
{
    step(Op::Read);
    const char *begin = m_content.data.get() + m_pos;
    const std::size_t left = m_end - m_pos;
    const char *found = static_cast<const char *>(std::memchr(begin, terminator, left));
    field = std::string_view(begin, found ? std::size_t(found - begin) : left);
    // The terminator is taken but kept out of `field`: "12,7" split at ',' gives "12" and moves
    // the position to 3.
    m_pos += field.size() + (found ? 1 : 0);
    return found != nullptr;
}

void TextFile::writeLine(std::initializer_list<std::string_view> parts)
{
    step(Op::Write);
    for (const std::string_view part : parts) {
        m_pending.append(part);
    }
    m_pending.append("\r\n");
    // In place, lines stay gathered whatever their size, because closeInPlace() writes the whole
    // content from m_pending.
    if (m_pending.size() >= BufferSize && !m_inPlace) {
        flushPending();
    }
}
