/*
 * Paints the visible part of the grid, column by column: first the fixed header, then the rows
 * from the top row down, read from the store as they are drawn. One GridLayout taken at the start
 * gives the row range for the whole pass. The whole area is repainted on each event, whatever part
 * was asked for.
 */
#include "GridView.h"

#include "CellText.h"
#include "QtText.h"

#include <QPainter>
#include <QPalette>

namespace {

QColor colour(std::uint32_t rgb)
{
    // QColor ignores the top byte of a QRgb, so a plain 0xRRGGBB number comes out opaque.
    return QColor(QRgb(rgb));
}

} // namespace

void GridView::setClassicEdge()
{
    // The classic sunken edge: grey and black outside, white and silver inside.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // This is a copy of the palette; the edge changes only once it is set back below.
    QPalette edge = palette();
    edge.setColor(QPalette::Dark, colour(GridColours::ButtonShadow));
    edge.setColor(QPalette::Shadow, colour(GridColours::EdgeShadow));
    edge.setColor(QPalette::Light, colour(GridColours::ButtonHighlight));
    edge.setColor(QPalette::Midlight, colour(GridColours::ButtonFace));
    setPalette(edge);
}

void GridView::paintEvent(QPaintEvent *)
{
    using L = GridLayout;
    QWidget *area = cellArea();
    QPainter painter(area);
    painter.setFont(font());
    // The constructor turned off the area's own background fill, so this also colours the space
    // beyond the last column and row.
    painter.fillRect(area->rect(), colour(GridColours::Cell));

    const GridLayout grid = layout();
    const bool focused = hasFocus();
    const int lastRow = grid.lastShownRow();
    const int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    const auto drawCellText = [&](const QRect &cell, std::string_view bytes, std::uint32_t rgb) {
        painter.setPen(colour(rgb));
        // The inset moves only the left and top edges, so long text may run up to the cell's right
        // edge.
        painter.drawText(cell.adjusted(L::TextInset, L::TextInset, 0, 0), textFlags, qtText(cellLine(bytes)));
    };

    int x = 0;
    // The loop ends at the first column that would start past the right edge; the one before it
    // may be cut off.
    for (int col = m_leftCol; col < GridStore::ColCount && x < area->width(); ++col) {
        const int width = L::ColWidths[std::size_t(col)];

        // The header: a raised button face with black lines around it.
        const QRect header(x, 0, width, L::RowHeight);
        painter.fillRect(header, colour(GridColours::ButtonFace));
        painter.setPen(colour(GridColours::ButtonHighlight));
        painter.drawLine(header.topLeft(), header.topRight());
        painter.drawLine(header.topLeft(), header.bottomLeft());
        // The shadow lines come after the light ones and so take the two corners they share, top
        // right and bottom left.
        painter.setPen(colour(GridColours::ButtonShadow));
        painter.drawLine(header.bottomLeft(), header.bottomRight());
        painter.drawLine(header.topRight(), header.bottomRight());
        drawCellText(header, m_store.cell(col, 0), GridColours::Text);
        painter.fillRect(QRect(x + width, 0, L::LineWidth, L::RowPitch), colour(GridColours::FixedLine));
        painter.fillRect(QRect(x, L::RowHeight, width, L::LineWidth), colour(GridColours::FixedLine));

        int y = L::RowPitch;
        // Row and y advance together: with topRow 5, row 5 is drawn at RowPitch, just below the
        // header, and row 6 at twice that.
        for (int row = grid.topRow; row <= lastRow; ++row, y += L::RowPitch) {
            const QRect cell(x, y, width, L::RowHeight);
            const GridCellLook look = gridCellLook(m_store, {col, row}, focused);
            if (look.highlighted) {
                // The highlight goes under the text and the focus dots go over it, so this order
                // must stay.
                painter.fillRect(cell, colour(GridColours::Highlight));
            }
            const std::string_view bytes = m_store.cell(col, row);
            if (!bytes.empty()) {
                drawCellText(cell, bytes, look.highlighted ? GridColours::HighlightText : GridColours::Text);
            }
            if (look.focusRect) {
                QList<QPoint> dots;
                for (const L::Point dot : focusDots({x, y, width, L::RowHeight})) {
                    dots.append(QPoint(dot.x, dot.y));
                }
                // A pen of width 0 is cosmetic: its dots are one pixel whatever the painter's
                // scale.
                painter.setPen(QPen(colour(GridColours::Text), 0));
                painter.drawPoints(dots.constData(), int(dots.size()));
            }
            // The vertical line runs a full RowPitch, down to the next row's top, so it leaves no
            // gap where the lines cross.
            painter.fillRect(QRect(x + width, y, L::LineWidth, L::RowPitch), colour(GridColours::Line));
            painter.fillRect(QRect(x, y + L::RowHeight, width, L::LineWidth), colour(GridColours::Line));
        }
        x += width + L::LineWidth;
    }
}
