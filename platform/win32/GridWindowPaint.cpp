#include "GridWindow.h"

#include "CellText.h"

#include <string_view>

namespace {

constexpr COLORREF CellColour = RGB(255, 255, 255);
constexpr COLORREF TextColour = RGB(0, 0, 0);
constexpr COLORREF HighlightColour = RGB(0, 0, 128);
constexpr COLORREF HighlightTextColour = RGB(255, 255, 255);
constexpr COLORREF ButtonFace = RGB(192, 192, 192);
constexpr COLORREF ButtonHighlight = RGB(255, 255, 255);
constexpr COLORREF ButtonShadow = RGB(128, 128, 128);
constexpr COLORREF EdgeShadow = RGB(0, 0, 0);
constexpr COLORREF FixedLineColour = RGB(0, 0, 0);
constexpr COLORREF LineColour = RGB(192, 192, 192);

constexpr int TextInset = 2;

// Arial at 11 pixels; where it is missing, the system draws the font that
// stands in for it.
HFONT gridFont()
{
    static const HFONT font =
        CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
    return font;
}

void fill(HDC dc, int x, int y, int width, int height, COLORREF colour)
{
    const RECT rect{x, y, x + width, y + height};
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// The text from the cell's top-left corner, inset, cut at the cell's edges.
void drawText(HDC dc, int x, int y, int width, std::u16string_view text, COLORREF colour)
{
    const RECT clip{x + TextInset, y + TextInset, x + width, y + GridWindow::RowHeight};
    SetTextColor(dc, colour);
    ExtTextOutW(dc, clip.left, clip.top, ETO_CLIPPED, &clip, reinterpret_cast<const wchar_t *>(text.data()),
                UINT(text.size()), nullptr);
}

// Every other pixel of the cell's edge, starting at its top-left corner.
void drawFocusRect(HDC dc, int left, int top, int width)
{
    const int right = left + width - 1;
    const int bottom = top + GridWindow::RowHeight - 1;
    for (int x = left; x <= right; ++x) {
        for (const int y : {top, bottom}) {
            if ((x - left + y - top) % 2 == 0) {
                SetPixelV(dc, x, y, TextColour);
            }
        }
    }
    for (int y = top + 1; y < bottom; ++y) {
        for (const int x : {left, right}) {
            if ((x - left + y - top) % 2 == 0) {
                SetPixelV(dc, x, y, TextColour);
            }
        }
    }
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
    HDC dc = GetWindowDC(m_hwnd);
    fill(dc, 0, 0, width, 1, ButtonShadow);
    fill(dc, 0, 0, 1, height, ButtonShadow);
    fill(dc, 0, height - 1, width, 1, ButtonHighlight);
    fill(dc, width - 1, 0, 1, height, ButtonHighlight);
    fill(dc, 1, 1, width - 2, 1, EdgeShadow);
    fill(dc, 1, 1, 1, height - 2, EdgeShadow);
    fill(dc, 1, height - 2, width - 2, 1, ButtonFace);
    fill(dc, width - 2, 1, 1, height - 2, ButtonFace);
    ReleaseDC(m_hwnd, dc);
}

void GridWindow::paint(HDC dc) const
{
    const SIZE size = clientSize();
    HGDIOBJ oldFont = SelectObject(dc, gridFont());
    const int oldBkMode = SetBkMode(dc, TRANSPARENT);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    fill(dc, 0, 0, size.cx, size.cy, CellColour);

    const GridStore::Rect selection = m_store.selection();
    const GridStore::Cell current = m_store.current();
    const bool focused = GetFocus() == m_hwnd;
    const int lastRow = lastShownRow();

    int x = 0;
    for (int col = m_leftCol; col < GridStore::ColCount && x < size.cx; ++col) {
        const int width = ColWidths[std::size_t(col)];

        // The header: a raised button face with black lines around it.
        fill(dc, x, 0, width, RowHeight, ButtonFace);
        fill(dc, x, 0, width, 1, ButtonHighlight);
        fill(dc, x, 0, 1, RowHeight, ButtonHighlight);
        fill(dc, x, RowHeight - 1, width, 1, ButtonShadow);
        fill(dc, x + width - 1, 0, 1, RowHeight, ButtonShadow);
        drawText(dc, x, 0, width, cellLine(m_store.cell(col, 0)), TextColour);
        fill(dc, x + width, 0, LineWidth, RowPitch, FixedLineColour);
        fill(dc, x, RowHeight, width, LineWidth, FixedLineColour);

        int y = RowPitch;
        for (int row = topRow(); row <= lastRow; ++row, y += RowPitch) {
            const bool isCurrent = current == GridStore::Cell{col, row};
            const bool selected =
                col >= selection.left && col <= selection.right && row >= selection.top && row <= selection.bottom;
            // With the focus, the current cell is shown by the focus rectangle
            // alone, so the rest of a range stands out around it.
            const bool highlighted = selected && !(focused && isCurrent);
            if (highlighted) {
                fill(dc, x, y, width, RowHeight, HighlightColour);
            }
            const std::string_view bytes = m_store.cell(col, row);
            if (!bytes.empty()) {
                drawText(dc, x, y, width, cellLine(bytes), highlighted ? HighlightTextColour : TextColour);
            }
            if (focused && isCurrent) {
                drawFocusRect(dc, x, y, width);
            }
            fill(dc, x + width, y, LineWidth, RowPitch, LineColour);
            fill(dc, x, y + RowHeight, width, LineWidth, LineColour);
        }
        x += width + LineWidth;
    }
    SetTextAlign(dc, oldAlign);
    SetBkMode(dc, oldBkMode);
    SelectObject(dc, oldFont);
}
