#pragma once

#include "ByteBlock.h"
#include "GrowingBytes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The roster grid's cells and selection, without any widget. Cells are bytes,
// held sparsely: any row can be read or written, also at or beyond RowCount,
// and a cell never written reads as empty. A cell is a span of one of two
// buffers: the bytes of the file the rows were loaded from, kept whole, or
// the bytes written since, appended one after the other. So a cell costs no
// allocation of its own and a removed row moves only small row entries. The
// selection is the rectangle between the current cell and an anchor; the
// view turns mouse and key events into the calls below and repaints when the
// observer tells it to.
class GridStore
{
public:
    static constexpr int ColCount = 4;
    static constexpr int InitialRowCount = 7;

    struct Cell
    {
        int col = 0;
        int row = 0;
        bool operator==(const Cell &) const = default;
    };

    struct Rect
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool operator==(const Rect &) const = default;
    };

    enum class Key { Left, Right, Up, Down, PageUp, PageDown, Home, End };

    // What the view needs to know of the visible rows for the page keys.
    struct Viewport
    {
        int topRow = 1;      // first scrollable row shown under the header
        int visibleRows = 1; // rows fully visible under the header, at least 1
    };

    // Told of every change that a view must show. Calls made inside
    // beginUpdate()/endUpdate() are held back and reported once at the end.
    class Observer
    {
    public:
        virtual ~Observer() = default;
        virtual void rowCountChanged(int oldCount, int newCount) = 0;
        virtual void cellsChanged(int firstRow, int lastRow) = 0;
        virtual void selectionChanged() = 0;
    };

    // Runs before the current cell moves to (col, row): the program's
    // cell-selection handler. The move is always allowed.
    std::function<void(int col, int row)> onSelectCell;

    void setObserver(Observer *observer) { m_observer = observer; }
    void beginUpdate();
    void endUpdate();

    // Where a cell's bytes lie: in the loaded bytes, or in the written ones.
    struct Span
    {
        std::uint32_t offset = 0;
        std::uint32_t size : 31 = 0;
        std::uint32_t written : 1 = 0;
    };
    using Row = std::array<Span, ColCount>;
    // The longest a buffer and a cell can be.
    static constexpr std::size_t MaxBufferSize = UINT32_MAX;
    static constexpr std::size_t MaxCellSize = INT32_MAX;

    // The view stays valid until the store next changes.
    std::string_view cell(int col, int row) const
    {
        if (row < 0 || col < 0 || col >= ColCount || std::size_t(row) >= m_rowEntries.size()
            || m_rowEntries[std::size_t(row)] == NoCells) {
            return {};
        }
        const Span span = rowAt(m_rowEntries[std::size_t(row)])[std::size_t(col)];
        const char *bytes = span.written ? m_written.data() : m_loaded.data.get();
        return {bytes + span.offset, span.size};
    }
    void setCell(int col, int row, std::string_view text);
    // Rows read from a file, taken over as they are: rows[i] becomes row
    // firstRow + i. Their spans lie in `bytes`, or are ones keep() returned.
    void adoptRows(int firstRow, ByteBlock bytes, std::vector<Row> rows);
    // Writes `text` once for many adopted cells to share.
    Span keep(std::string_view text);
    // Removes row `row` and moves every row below it up by one.
    void removeRow(int row);
    // Drops every cell and restores the initial row count and selection.
    void clear();

    int RowCount() const { return m_rowCount; }
    // Keeps every cell; moves a current cell whose row no longer exists up to
    // the new last row (with the handler), then collapses a range onto it.
    void setRowCount(int rows);

    Cell current() const { return m_current; }
    Cell anchor() const { return m_anchor; }
    Rect selection() const;

    // A left press on a cell. Plain: current cell and anchor move there, the
    // handler first, also when it is the current cell already. Shift: only
    // the anchor moves. Header row: nothing.
    void click(Cell at, bool shift);
    // Dragging with the left button: only the anchor follows.
    void drag(Cell at);
    // A movement key. Shift keeps the anchor; ctrl gives the Ctrl forms of
    // Page Up/Down and Home/End. Ctrl+Up/Down only scroll: the view handles
    // them and does not call this.
    void key(Key key, bool shift, bool ctrl, Viewport viewport);
    // Moves the current cell (handler first) and, unless keepAnchor, the anchor.
    void moveCurrent(Cell to, bool keepAnchor);

private:
    void notifyRowCount(int oldCount);
    void notifyCells(int firstRow, int lastRow);
    void notifySelection();

    // A row entry: no cells, an adopted row (LoadedRow set) or a written row.
    static constexpr std::uint32_t NoCells = UINT32_MAX;
    static constexpr std::uint32_t LoadedRow = 0x80000000u;
    const Row &rowAt(std::uint32_t entry) const
    {
        return entry & LoadedRow ? m_loadedRows[entry & ~LoadedRow] : m_writtenRows[entry];
    }
    Row &writableRow(int row);
    void forgetRow(std::uint32_t entry);

    std::vector<std::uint32_t> m_rowEntries; // row r at m_rowEntries[r]
    std::vector<Row> m_loadedRows;
    std::vector<Row> m_writtenRows;
    std::vector<std::uint32_t> m_freeWrittenRows; // removed, for the next row written
    ByteBlock m_loaded;
    GrowingBytes m_written;
    int m_rowCount = InitialRowCount;
    Cell m_current{0, 1};
    Cell m_anchor{0, 1};

    Observer *m_observer = nullptr;
    int m_updateDepth = 0;
    int m_heldOldRowCount = -1;
    int m_heldFirstRow = -1;
    int m_heldLastRow = -1;
    bool m_heldSelection = false;
};
