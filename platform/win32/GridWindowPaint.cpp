/*
 * Draws the grid with plain GDI. WM_PAINT goes through paintWindow(), which has paint() draw the
 * whole client area into a memory bitmap and copies it over; WM_PRINTCLIENT calls paint() on the
 * caller's device context. The cells' texts come from the store at that moment, and their places
 * from one layout snapshot. paintEdge() is apart from this, as it draws on the window's frame,
 * outside the client area.
 */
#include "GridWindow.h"

#include "CellText.h"

#include <cstdint>
#include <string_view>

namespace {

using L = GridLayout;

// Takes red in the high byte, whereas a COLORREF has it in the low one: 0x112233 becomes 0x332211.
constexpr COLORREF colour(std::uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Arial at 11 pixels; where it is missing, the system draws the font that
// stands in for it.
HFONT gridFont()
{
    // Kept for later paints; paint() selects it out again and nobody deletes it.
    static const HFONT font =
        CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
    return font;
}

// An empty text with ETO_OPAQUE fills the rectangle with the background colour, which saves making
// a brush. The device context keeps that colour afterwards.
void fill(HDC dc, int x, int y, int width, int height, std::uint32_t rgb)
{
    const RECT rect{x, y, x + width, y + height};
    SetBkColor(dc, colour(rgb));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// The text from the cell's top-left corner, inset, cut at the cell's edges.
void drawText(HDC dc, int x, int y, int width, std::u16string_view text, std::uint32_t rgb)
{
    // The inset moves the text's start but not the right and bottom limits, so long text is cut at
    // the cell's edge and does not run into the next column.
    const RECT clip{x + L::TextInset, y + L::TextInset, x + width, y + L::RowHeight};
    SetTextColor(dc, colour(rgb));
    ExtTextOutW(dc, clip.left, clip.top, ETO_CLIPPED, &clip, reinterpret_cast<const wchar_t *>(text.data()),
                UINT(text.size()), nullptr);
}

} // namespace

void GridWindow::paintWindow() const
{
    // Painted in a back buffer first, so that nothing flickers.
    PAINTSTRUCT paintStruct;
    HDC dc = BeginPaint(m_hwnd, &paintStruct);
    const SIZE size = clientSize();
    HDC buffer = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
    HGDIOBJ oldBitmap = SelectObject(buffer, bitmap);
    paint(buffer);
    BitBlt(dc, 0, 0, size.cx, size.cy, buffer, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(buffer, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(buffer);
    EndPaint(m_hwnd, &paintStruct);
}

void GridWindow::paintEdge() const
{
    // The classic sunken edge, whatever the system's colours: grey and black
    // outside, white and silver inside, as on every system the grid runs on.
    RECT window{};
    GetWindowRect(m_hwnd, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // This device context covers the whole window with its origin at the outer corner, so the edge
    // starts at 0, 0.
    HDC dc = GetWindowDC(m_hwnd);
    fill(dc, 0, 0, width, 1, GridColours::ButtonShadow);
    fill(dc, 0, 0, 1, height, GridColours::ButtonShadow);
    // Drawn after the grey lines, so the white ones take the corners they share.
    fill(dc, 0, height - 1, width, 1, GridColours::ButtonHighlight);
    fill(dc, width - 1, 0, 1, height, GridColours::ButtonHighlight);
    // The inner ring lies one pixel in: in a window 100 wide the outer right line is at x 99 and
    // the inner one at 98.
    fill(dc, 1, 1, width - 2, 1, GridColours::EdgeShadow);
    fill(dc, 1, 1, 1, height - 2, GridColours::EdgeShadow);
    fill(dc, 1, height - 2, width - 2, 1, GridColours::ButtonFace);
    fill(dc, width - 2, 1, 1, height - 2, GridColours::ButtonFace);
    ReleaseDC(m_hwnd, dc);
}

void GridWindow::paint(HDC dc) const
{
    const SIZE size = clientSize();
    HGDIOBJ oldFont = SelectObject(dc, gridFont());
    // Text is drawn without a background of its own, so the highlight or button face under it
    // stays.
    const int oldBkMode = SetBkMode(dc, TRANSPARENT);
    // Without an updating current position, ExtTextOutW uses the coordinates it is given.
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    // Covers the area past the last row and column too, which the loops below do not reach.
    fill(dc, 0, 0, size.cx, size.cy, GridColours::Cell);

    const GridLayout grid = layout();
    const bool focused = GetFocus() == m_hwnd;
    const int lastRow = grid.lastShownRow();

    int x = 0;
    // Starts at the first scrolled-in column and stops at the right edge; a column that begins
    // inside it is drawn even if cut off.
    for (int col = m_leftCol; col < GridStore::ColCount && x < size.cx; ++col) {
        const int width = L::ColWidths[std::size_t(col)];

        // The header: a raised button face with black lines around it.
        fill(dc, x, 0, width, L::RowHeight, GridColours::ButtonFace);
        fill(dc, x, 0, width, 1, GridColours::ButtonHighlight);
        fill(dc, x, 0, 1, L::RowHeight, GridColours::ButtonHighlight);
        // The shadow comes after the highlight and takes the corners where they meet.
        fill(dc, x, L::RowHeight - 1, width, 1, GridColours::ButtonShadow);
        fill(dc, x + width - 1, 0, 1, L::RowHeight, GridColours::ButtonShadow);
        drawText(dc, x, 0, width, cellLine(m_store.cell(col, 0)), GridColours::Text);
        fill(dc, x + width, 0, L::LineWidth, L::RowPitch, GridColours::FixedLine);
        fill(dc, x, L::RowHeight, width, L::LineWidth, GridColours::FixedLine);

        int y = L::RowPitch;
        for (int row = grid.topRow; row <= lastRow; ++row, y += L::RowPitch) {
            const GridCellLook look = gridCellLook(m_store, {col, row}, focused);
            // The order counts: highlight, then text, then the focus dots on top.
            if (look.highlighted) {
                fill(dc, x, y, width, L::RowHeight, GridColours::Highlight);
            }
            const std::string_view bytes = m_store.cell(col, row);
            if (!bytes.empty()) {
                drawText(dc, x, y, width, cellLine(bytes),
                         look.highlighted ? GridColours::HighlightText : GridColours::Text);
            }
            if (look.focusRect) {
                for (const L::Point dot : focusDots({x, y, width, L::RowHeight})) {
                    SetPixelV(dc, dot.x, dot.y, colour(GridColours::Text));
                }
            }
            fill(dc, x + width, y, L::LineWidth, L::RowPitch, GridColours::Line);
            fill(dc, x, y + L::RowHeight, width, L::LineWidth, GridColours::Line);
        }
        // A column 80 wide at x 0 with a line of 1 puts the next one at 81.
        x += width + L::LineWidth;
    }
    // The device context may be the caller's, so its settings are put back.
    SetTextAlign(dc, oldAlign);
    SetBkMode(dc, oldBkMode);
    SelectObject(dc, oldFont);
}
