#include "GridView.h"

#include "GridAccessible.h"
#include "Look.h"

#include <QScrollBar>

#include <algorithm>

GridView::GridView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setClassicEdge();
    setFocusPolicy(Qt::StrongFocus);
    // Right clicks belong to the window's pop-up menu, opened on release.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFont(pixelFont(QStringLiteral("Arial"), 11));
    cellArea()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(1);
    m_store.setObserver(this);
    updateScrollRange();
}

GridView::~GridView()
{
    m_store.setObserver(nullptr);
}

int GridView::lastShownRow() const
{
    // Counts a row cut off at the bottom, which is painted too.
    const int rowsArea = cellArea()->height() - RowPitch;
    const int rows = std::max((rowsArea + RowPitch - 1) / RowPitch, 1);
    return std::min(topRow() + rows - 1, m_store.RowCount() - 1);
}

int GridView::columnX(int col) const
{
    int x = 0;
    for (int c = m_leftCol; c < col; ++c) {
        x += ColWidths[std::size_t(c)] + LineWidth;
    }
    for (int c = col; c < m_leftCol; ++c) {
        x -= ColWidths[std::size_t(c)] + LineWidth;
    }
    return x;
}

GridStore::Cell GridView::cellAt(const QPoint &pos) const
{
    GridStore::Cell at{-1, -1};
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= cellArea()->width() || pos.y() >= cellArea()->height()) {
        return at;
    }
    int x = 0;
    for (int c = m_leftCol; c < GridStore::ColCount; ++c) {
        x += ColWidths[std::size_t(c)] + LineWidth;
        if (pos.x() < x) {
            at.col = c;
            break;
        }
    }
    if (pos.y() < RowPitch) {
        at.row = 0;
    } else {
        const int row = topRow() + (pos.y() - RowPitch) / RowPitch;
        if (row < m_store.RowCount()) {
            at.row = row;
        }
    }
    return at;
}

QRect GridView::cellRect(GridStore::Cell cell) const
{
    if (cell.col < m_leftCol || cell.col >= GridStore::ColCount || cell.row < 0
        || (cell.row > 0 && cell.row < topRow())) {
        return QRect();
    }
    const int y = cell.row == 0 ? 0 : RowPitch + (cell.row - topRow()) * RowPitch;
    return QRect(columnX(cell.col), y, ColWidths[std::size_t(cell.col)], RowHeight);
}

GridStore::Cell GridView::dragCellAt(const QPoint &pos) const
{
    // Past the edges the anchor stays on the nearest cell in view.
    const int cellsRight = columnX(GridStore::ColCount) - LineWidth;
    const int cellsBottom = RowPitch + (m_store.RowCount() - topRow()) * RowPitch - LineWidth;
    const int right = std::min(cellArea()->width(), cellsRight) - 1;
    const int bottom = std::min(cellArea()->height(), cellsBottom) - 1;
    const QPoint clamped(std::clamp(pos.x(), 0, std::max(right, 0)),
                         std::clamp(pos.y(), int(RowPitch), std::max(bottom, int(RowPitch))));
    GridStore::Cell at = cellAt(clamped);
    at.col = std::max(at.col, m_leftCol);
    at.row = std::max(at.row, topRow());
    return at;
}

void GridView::rowCountChanged(int oldCount, int newCount)
{
    updateScrollRange();
    cellArea()->update();
    announceRowCount(this, oldCount, newCount);
}

void GridView::cellsChanged(int firstRow, int lastRow)
{
    const bool headerShown = firstRow <= 0;
    if (headerShown || (lastRow >= topRow() && firstRow <= lastShownRow())) {
        cellArea()->update();
    }
    announceCells(this, firstRow, lastRow);
}

void GridView::selectionChanged()
{
    cellArea()->update();
    announceSelection(this);
}
