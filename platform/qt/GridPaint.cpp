#include "GridView.h"

#include "CellText.h"
#include "QtText.h"

#include <QPainter>
#include <QPalette>

namespace {

const QColor CellColour(255, 255, 255);
const QColor TextColour(0, 0, 0);
const QColor HighlightColour(0, 0, 128);
const QColor HighlightTextColour(255, 255, 255);
const QColor ButtonFace(192, 192, 192);
const QColor ButtonHighlight(255, 255, 255);
const QColor ButtonShadow(128, 128, 128);
const QColor FixedLineColour(0, 0, 0);
const QColor LineColour(192, 192, 192);

constexpr int TextInset = 2;

// Every other pixel of the cell's edge, starting at its top-left corner.
void drawFocusRect(QPainter &painter, const QRect &rect)
{
    QList<QPoint> dots;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        for (const int y : {rect.top(), rect.bottom()}) {
            if ((x - rect.left() + y - rect.top()) % 2 == 0) {
                dots.append(QPoint(x, y));
            }
        }
    }
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        for (const int x : {rect.left(), rect.right()}) {
            if ((x - rect.left() + y - rect.top()) % 2 == 0) {
                dots.append(QPoint(x, y));
            }
        }
    }
    painter.setPen(QPen(TextColour, 0));
    painter.drawPoints(dots.constData(), int(dots.size()));
}

} // namespace

void GridView::setClassicEdge()
{
    // The classic sunken edge: grey and black outside, white and silver inside.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    QPalette edge = palette();
    edge.setColor(QPalette::Dark, ButtonShadow);
    edge.setColor(QPalette::Shadow, Qt::black);
    edge.setColor(QPalette::Light, ButtonHighlight);
    edge.setColor(QPalette::Midlight, ButtonFace);
    setPalette(edge);
}

void GridView::paintEvent(QPaintEvent *)
{
    QWidget *area = cellArea();
    QPainter painter(area);
    painter.setFont(font());
    painter.fillRect(area->rect(), CellColour);

    const GridStore::Rect selection = m_store.selection();
    const GridStore::Cell current = m_store.current();
    const bool focused = hasFocus();
    const int lastRow = lastShownRow();
    const int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

    int x = 0;
    for (int col = m_leftCol; col < GridStore::ColCount && x < area->width(); ++col) {
        const int width = ColWidths[std::size_t(col)];

        // The header: a raised button face with black lines around it.
        const QRect header(x, 0, width, RowHeight);
        painter.fillRect(header, ButtonFace);
        painter.setPen(ButtonHighlight);
        painter.drawLine(header.topLeft(), header.topRight());
        painter.drawLine(header.topLeft(), header.bottomLeft());
        painter.setPen(ButtonShadow);
        painter.drawLine(header.bottomLeft(), header.bottomRight());
        painter.drawLine(header.topRight(), header.bottomRight());
        painter.setPen(TextColour);
        painter.drawText(header.adjusted(TextInset, TextInset, 0, 0), textFlags,
                         qtText(cellLine(m_store.cell(col, 0))));
        painter.fillRect(QRect(x + width, 0, LineWidth, RowPitch), FixedLineColour);
        painter.fillRect(QRect(x, RowHeight, width, LineWidth), FixedLineColour);

        int y = RowPitch;
        for (int row = topRow(); row <= lastRow; ++row, y += RowPitch) {
            const QRect cell(x, y, width, RowHeight);
            const bool isCurrent = current == GridStore::Cell{col, row};
            const bool selected =
                col >= selection.left && col <= selection.right && row >= selection.top && row <= selection.bottom;
            // With the focus, the current cell is shown by the focus rectangle
            // alone, so the rest of a range stands out around it.
            const bool highlighted = selected && !(focused && isCurrent);
            if (highlighted) {
                painter.fillRect(cell, HighlightColour);
            }
            const std::string_view bytes = m_store.cell(col, row);
            if (!bytes.empty()) {
                painter.setPen(highlighted ? HighlightTextColour : TextColour);
                painter.drawText(cell.adjusted(TextInset, TextInset, 0, 0), textFlags, qtText(cellLine(bytes)));
            }
            if (focused && isCurrent) {
                drawFocusRect(painter, cell);
            }
            painter.fillRect(QRect(x + width, y, LineWidth, RowPitch), LineColour);
            painter.fillRect(QRect(x, y + RowHeight, width, LineWidth), LineColour);
        }
        x += width + LineWidth;
    }
}
