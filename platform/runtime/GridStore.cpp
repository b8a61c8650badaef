/*
 * Changes cells, row count and selection, and passes each change to the observer through the
 * notify methods. setCell() has keep() append the bytes and stores the resulting span in the row
 * slot that writableRow() finds, while adoptRows() takes over a loaded buffer whole. Row entries
 * are indices into the slot vectors, so a slot on the free list must no longer be named by an
 * entry. Inside an update the notify methods merge changes into the m_held members, and the
 * outermost endUpdate() sends them.
 */
#include "GridStore.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

void GridStore::beginUpdate()
{
    ++m_updateDepth;
}

void GridStore::endUpdate()
{
    if (--m_updateDepth > 0 || !m_observer) {
        return;
    }
    // The held values are reset before the observer runs, so that changes it makes in turn start
    // from an empty state. A count that went from 7 to 9 and back is not reported.
    const int oldCount = std::exchange(m_heldOldRowCount, -1);
    const int firstRow = std::exchange(m_heldFirstRow, -1);
    const int lastRow = std::exchange(m_heldLastRow, -1);
    const bool selection = std::exchange(m_heldSelection, false);
    if (oldCount >= 0 && oldCount != m_rowCount) {
        m_observer->rowCountChanged(oldCount, m_rowCount);
    }
    if (firstRow >= 0) {
        m_observer->cellsChanged(firstRow, lastRow);
    }
    if (selection) {
        m_observer->selectionChanged();
    }
}

void GridStore::setCell(int col, int row, std::string_view text)
{
    if (row < 0 || col < 0 || col >= ColCount) {
        return;
    }
    if (std::size_t(row) >= m_rowEntries.size()) {
        // A cell beyond the table reads as empty already, so nothing grows and nobody is told.
        if (text.empty()) {
            return;
        }
        m_rowEntries.resize(std::size_t(row) + 1, NoCells);
    }
    // Done before the row's spans are touched: if keep() throws, the old cells are still there.
    const Span span = keep(text);
    // Empty text in a row without cells takes no slot; in a row with cells it replaces the span
    // with an empty one.
    if (!text.empty() || m_rowEntries[std::size_t(row)] != NoCells) {
        writableRow(row)[std::size_t(col)] = span;
    }
    notifyCells(row, row);
}

// Only appends: the bytes of an overwritten cell stay in the buffer until clear().
GridStore::Span GridStore::keep(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    // The limits make the offset fit its 32 bits and the size its 31.
    if (text.size() > MaxCellSize || m_written.size() + text.size() > MaxBufferSize) {
        throw std::length_error("a grid cell too long to hold");
    }
    Span span;
    span.offset = std::uint32_t(m_written.size());
    span.size = std::uint32_t(text.size());
    span.written = 1;
    m_written.append(text);
    return span;
}

void GridStore::adoptRows(int firstRow, ByteBlock bytes, std::vector<Row> rows)
{
    if (firstRow < 0 || rows.empty()) {
        return;
    }
    const std::size_t lastRow = std::size_t(firstRow) + rows.size() - 1;
    // The row limit keeps the top bit of an index free for LoadedRow, and the largest index below
    // 0x7FFFFFFF, which with that bit set would read as NoCells.
    if (m_loaded.data || bytes.size > MaxBufferSize || rows.size() >= LoadedRow) {
        // The loaded bytes are taken once, until clear(): later ones are copied.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (std::size_t col = 0; col < ColCount; ++col) {
                const Span span = rows[i][col];
                const char *from = span.written ? m_written.data() : bytes.data.get();
                setCell(int(col), firstRow + int(i), std::string_view(from + span.offset, span.size));
            }
        }
        return;
    }
    m_loaded = std::move(bytes);
    m_loadedRows = std::move(rows);
    if (m_rowEntries.size() <= lastRow) {
        m_rowEntries.resize(lastRow + 1, NoCells);
    }
    for (std::size_t i = 0; i < m_loadedRows.size(); ++i) {
        std::uint32_t &entry = m_rowEntries[std::size_t(firstRow) + i];
        // A written row that is replaced gives its slot back before its entry is lost. With
        // firstRow 1, rows[2] then becomes entry 0x80000002 of row 3.
        forgetRow(entry);
        entry = LoadedRow | std::uint32_t(i);
    }
    notifyCells(firstRow, int(lastRow));
}

// m_rowCount stays as it is, so the caller lowers it with setRowCount() if the grid is to shrink.
// The slot is given back before the erase, while the entry can still be read.
void GridStore::removeRow(int row)
{
    if (row < 0 || std::size_t(row) >= m_rowEntries.size()) {
        return;
    }
    forgetRow(m_rowEntries[std::size_t(row)]);
    m_rowEntries.erase(m_rowEntries.begin() + row);
    // All rows from here to the last counted one have moved; max() keeps the range valid for a row
    // beyond the count.
    notifyCells(row, std::max(row, m_rowCount - 1));
}

void GridStore::clear()
{
    beginUpdate();
    const int oldCount = m_rowCount;
    // Taken before the cells go, so that the report covers every row that could have shown
    // something.
    const int lastRow = std::max(int(m_rowEntries.size()), m_rowCount) - 1;
    // Each buffer is freed in one go: a row holds no allocation of its own.
    std::vector<std::uint32_t>().swap(m_rowEntries);
    std::vector<Row>().swap(m_loadedRows);
    std::vector<Row>().swap(m_writtenRows);
    std::vector<std::uint32_t>().swap(m_freeWrittenRows);
    m_loaded = ByteBlock{};
    m_written.clear();
    m_rowCount = InitialRowCount;
    // Set directly, so onSelectCell does not run for this move.
    m_current = m_anchor = Cell{0, 1};
    notifyRowCount(oldCount);
    notifyCells(0, lastRow);
    notifySelection();
    endUpdate();
}

// The row must already have an entry, as setCell() sees to. An adopted row is changed in place,
// since each span says which buffer it points into.
GridStore::Row &GridStore::writableRow(int row)
{
    std::uint32_t &entry = m_rowEntries[std::size_t(row)];
    if (entry == NoCells) {
        if (m_freeWrittenRows.empty()) {
            entry = std::uint32_t(m_writtenRows.size());
            m_writtenRows.emplace_back();
        } else {
            entry = m_freeWrittenRows.back();
            m_freeWrittenRows.pop_back();
            // A reused slot still holds the removed row's spans, which would otherwise show up in
            // the new row.
            m_writtenRows[entry] = Row{};
        }
    }
    return entry & LoadedRow ? m_loadedRows[entry & ~LoadedRow] : m_writtenRows[entry];
}

// Only written slots are reused, not adopted ones. The entry itself is left alone, so the caller
// must overwrite or erase it.
void GridStore::forgetRow(std::uint32_t entry)
{
    if (entry != NoCells && !(entry & LoadedRow)) {
        m_freeWrittenRows.push_back(entry);
    }
}

void GridStore::setRowCount(int rows)
{
    // The header and one body row always remain, which also keeps the clamps to 1 and m_rowCount -
    // 1 in drag() and key() in order.
    rows = std::max(rows, 2);
    if (rows == m_rowCount) {
        return;
    }
    beginUpdate();
    const int oldCount = std::exchange(m_rowCount, rows);
    notifyRowCount(oldCount);
    if (m_current.row >= rows) {
        // With the current cell in row 8, a count of 5 moves it to row 4. The handler sees the new
        // count but still the old current cell.
        const Cell lastRow{m_current.col, rows - 1};
        if (onSelectCell) {
            onSelectCell(lastRow.col, lastRow.row);
        }
        m_current = lastRow;
    }
    m_anchor = m_current;
    notifySelection();
    endUpdate();
}

GridStore::Rect GridStore::selection() const
{
    return Rect{std::min(m_current.col, m_anchor.col), std::min(m_current.row, m_anchor.row),
                std::max(m_current.col, m_anchor.col), std::max(m_current.row, m_anchor.row)};
}

void GridStore::click(Cell at, bool shift)
{
    if (at.row < 1 || at.row >= m_rowCount || at.col < 0 || at.col >= ColCount) {
        return;
    }
    if (shift) {
        if (m_anchor != at) {
            m_anchor = at;
            notifySelection();
        }
        return;
    }
    // A click on the current cell runs the handler too, as a move there
    // would: the description box shows that row again.
    if (at == m_current && onSelectCell) {
        onSelectCell(at.col, at.row);
    }
    // moveCurrent() runs the handler only for a different cell, so a plain click runs it once
    // either way.
    moveCurrent(at, false);
}

void GridStore::drag(Cell at)
{
    at.col = std::clamp(at.col, 0, ColCount - 1);
    at.row = std::clamp(at.row, 1, m_rowCount - 1);
    if (m_anchor != at) {
        m_anchor = at;
        notifySelection();
    }
}

void GridStore::key(Key key, bool shift, bool ctrl, Viewport viewport)
{
    const int lastRow = m_rowCount - 1;
    const int page = std::max(viewport.visibleRows, 1);
    Cell to = m_current;
    switch (key) {
    case Key::Left:
        --to.col;
        break;
    case Key::Right:
        ++to.col;
        break;
    case Key::Up:
        --to.row;
        break;
    case Key::Down:
        ++to.row;
        break;
    case Key::PageUp:
        to.row = ctrl ? viewport.topRow : to.row - page;
        break;
    case Key::PageDown:
        // With top row 4 and a page of 6, Ctrl goes to row 9, the last whole row in view.
        to.row = ctrl ? viewport.topRow + page - 1 : to.row + page;
        break;
    case Key::Home:
        to = ctrl ? Cell{0, 1} : Cell{0, to.row};
        break;
    case Key::End:
        to = ctrl ? Cell{ColCount - 1, lastRow} : Cell{ColCount - 1, to.row};
        break;
    }
    // The steps above may leave the grid; here they are brought back, so Up in row 1 stays there
    // and never reaches the header.
    to.col = std::clamp(to.col, 0, ColCount - 1);
    to.row = std::clamp(to.row, 1, lastRow);
    moveCurrent(to, shift);
}

// `to` is stored unchecked: click() and key() bring it into range first.
void GridStore::moveCurrent(Cell to, bool keepAnchor)
{
    const Cell oldCurrent = m_current;
    const Cell oldAnchor = m_anchor;
    if (to != m_current) {
        if (onSelectCell) {
            onSelectCell(to.col, to.row);
        }
        m_current = to;
    }
    if (!keepAnchor) {
        m_anchor = m_current;
    }
    // Compares both ends, so collapsing a range onto an unmoved current cell is reported too.
    if (m_current != oldCurrent || m_anchor != oldAnchor) {
        notifySelection();
    }
}

void GridStore::notifyRowCount(int oldCount)
{
    if (!m_observer) {
        return;
    }
    if (m_updateDepth > 0) {
        // Keeps the first old count of an update: 7 to 9 to 12 is reported as 7 to 12.
        if (m_heldOldRowCount < 0) {
            m_heldOldRowCount = oldCount;
        }
        return;
    }
    m_observer->rowCountChanged(oldCount, m_rowCount);
}

void GridStore::notifyCells(int firstRow, int lastRow)
{
    if (!m_observer) {
        return;
    }
    if (m_updateDepth > 0) {
        // Widens one range, with -1 for none yet: changes to rows 2 and 9 are reported as 2 to 9,
        // the rows between included.
        m_heldFirstRow = m_heldFirstRow < 0 ? firstRow : std::min(m_heldFirstRow, firstRow);
        m_heldLastRow = std::max(m_heldLastRow, lastRow);
        return;
    }
    m_observer->cellsChanged(firstRow, lastRow);
}

void GridStore::notifySelection()
{
    if (!m_observer) {
        return;
    }
    if (m_updateDepth > 0) {
        m_heldSelection = true;
        return;
    }
    m_observer->selectionChanged();
}
