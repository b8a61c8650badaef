#pragma once

#include "GridLayout.h"
#include "GridStore.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include <functional>

// The roster grid on screen: paints the rows of its GridStore that are in view
// and turns mouse and key presses into the store's selection calls. It keeps
// no copy of the cells; the store tells it what to repaint. Opening the pop-up
// menu is left to the window, through contextMenuRequested().
// Its painting, input and scrolling are in GridPaint.cpp, GridInput.cpp and
// GridScroll.cpp.
class GridView : public QAbstractScrollArea, public GridStore::Observer
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    GridStore &store() { return m_store; }
    const GridStore &store() const { return m_store; }

    // The scrolled rows as the page keys see them. This hides
    // QAbstractScrollArea::viewport(); the widget the cells are painted on
    // is cellArea().
    GridStore::Viewport viewport() const;
    QWidget *cellArea() const { return QAbstractScrollArea::viewport(); }

    int topRow() const;
    void setTopRow(int row);
    int leftCol() const { return m_leftCol; }

    // Positions are in cellArea() coordinates. cellAt() gives row 0 on the
    // header and -1 for a column or row where no cell is shown; cellRect() is
    // the cell without its grid lines, null when the cell is scrolled away.
    GridStore::Cell cellAt(const QPoint &pos) const;
    QRect cellRect(GridStore::Cell cell) const;

    // Scrolls by whole rows and columns until the current cell is in view.
    void scrollToCurrent();

    // How many players the roster holds, which the store cannot tell from its
    // blank rows; the window wires it in. A screen reader hears it as the
    // table's description.
    std::function<int()> recordCount;

signals:
    void contextMenuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void rowCountChanged(int oldCount, int newCount) override;
    void cellsChanged(int firstRow, int lastRow) override;
    void selectionChanged() override;

    // The cells' places for the area's size and the scroll position now.
    GridLayout layout() const;

    void setClassicEdge();

    void updateScrollRange();
    // Starts or stops scrolling by the drag's position past the top or
    // bottom edge.
    void updateDragScroll();
    void stopDragScroll();
    void dragScrollStep();

    GridStore m_store;
    int m_leftCol = 0;
    bool m_dragging = false;
    int m_dragScroll = 0; // -1 or +1 while a drag past the top or bottom edge scrolls
    QPoint m_dragPos;
    QBasicTimer m_dragTimer;
};
