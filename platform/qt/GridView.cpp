/*
 * Sets up the grid widget and passes the store's change notices on to the screen and to assistive
 * technology. The view observes its own store: each notice first asks for a repaint where one is
 * needed, then makes its announcement.
 */
#include "GridView.h"

#include "GridAccessible.h"
#include "Look.h"

#include <QScrollBar>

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
    // The store is a member and is destroyed after this body, so it must no longer call the view
    // by then.
    m_store.setObserver(nullptr);
}

GridLayout GridView::layout() const
{
    // This is a snapshot: after scrolling, resizing or a change of the row count it must be taken
    // again.
    return GridLayout{cellArea()->width(), cellArea()->height(), m_store.RowCount(), topRow(), m_leftCol};
}

GridStore::Cell GridView::cellAt(const QPoint &pos) const
{
    return layout().cellAt(pos.x(), pos.y());
}

QRect GridView::cellRect(GridStore::Cell cell) const
{
    const GridLayout::Box box = layout().cellRect(cell);
    return box.empty() ? QRect() : QRect(box.x, box.y, box.width, box.height);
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
    // The header is painted at every scroll position, so a change to row 0 repaints even with
    // topRow() at 5. Rows out of view skip the repaint but are still announced.
    if (headerShown || (lastRow >= topRow() && firstRow <= layout().lastShownRow())) {
        cellArea()->update();
    }
    announceCells(this, firstRow, lastRow);
}

void GridView::selectionChanged()
{
    cellArea()->update();
    announceSelection(this);
}
