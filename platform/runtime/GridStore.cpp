#include "GridStore.h"

#include <algorithm>
#include <utility>

namespace {
const std::string emptyCell;
}

void GridStore::beginUpdate()
{
    ++m_updateDepth;
}

void GridStore::endUpdate()
{
    if (--m_updateDepth > 0 || !m_observer) {
        return;
    }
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

const std::string &GridStore::cell(int col, int row) const
{
    if (row < 0 || col < 0 || col >= ColCount || std::size_t(row) >= m_rows.size()) {
        return emptyCell;
    }
    return m_rows[std::size_t(row)][std::size_t(col)];
}

void GridStore::setCell(int col, int row, std::string text)
{
    if (row < 0 || col < 0 || col >= ColCount) {
        return;
    }
    if (std::size_t(row) >= m_rows.size()) {
        if (text.empty()) {
            return;
        }
        m_rows.resize(std::size_t(row) + 1);
    }
    m_rows[std::size_t(row)][std::size_t(col)] = std::move(text);
    notifyCells(row, row);
}

void GridStore::removeRow(int row)
{
    if (row < 0 || std::size_t(row) >= m_rows.size()) {
        return;
    }
    m_rows.erase(m_rows.begin() + row);
    notifyCells(row, std::max(row, m_rowCount - 1));
}

void GridStore::clear()
{
    beginUpdate();
    const int oldCount = m_rowCount;
    const int lastRow = std::max(int(m_rows.size()), m_rowCount) - 1;
    m_rows.clear();
    m_rowCount = InitialRowCount;
    m_current = m_anchor = Cell{0, 1};
    notifyRowCount(oldCount);
    notifyCells(0, lastRow);
    notifySelection();
    endUpdate();
}

void GridStore::setRowCount(int rows)
{
    rows = std::max(rows, 2);
    if (rows == m_rowCount) {
        return;
    }
    beginUpdate();
    const int oldCount = std::exchange(m_rowCount, rows);
    notifyRowCount(oldCount);
    if (m_current.row >= rows) {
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
        to.row = ctrl ? viewport.topRow + page - 1 : to.row + page;
        break;
    case Key::Home:
        to = ctrl ? Cell{0, 1} : Cell{0, to.row};
        break;
    case Key::End:
        to = ctrl ? Cell{ColCount - 1, lastRow} : Cell{ColCount - 1, to.row};
        break;
    }
    to.col = std::clamp(to.col, 0, ColCount - 1);
    to.row = std::clamp(to.row, 1, lastRow);
    moveCurrent(to, shift);
}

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
