/*
 * Draws through CDC into a small bitmap in memory and compares single pixels with the expected
 * colours. CCanvas owns the device context and the bitmap and gives direct access to the pixel
 * memory.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/ui/gdi.h"

namespace {

// A 12 x 12 picture in memory to draw on and read back.
class CCanvas {
public:
    CCanvas()
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = FILE_SIZE;
        // The negative height stores the top row first, so that y counts downwards as in drawing
        // coordinates.
        info.bmiHeader.biHeight = -FILE_SIZE;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = ::CreateCompatibleDC(nullptr);
        m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        // The previous bitmap is kept because ours must be selected out again before it can be
        // deleted.
        m_previous = ::SelectObject(m_dc, m_bitmap);
    }
    ~CCanvas()
    {
        ::SelectObject(m_dc, m_previous);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    // The pixel as COLORREF (0x00BBGGRR).
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        // Pixels are stored as 0x00RRGGBB, the reverse of COLORREF: 0x00FF0000 in memory is
        // RGB(255, 0, 0).
        std::uint32_t p = m_bits[y * FILE_SIZE + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    static constexpr int FILE_SIZE = 12;

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
    std::uint32_t* m_bits = nullptr;
};

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);

TEST(DrawingHelpers, FillsEdgesAndLinesLandOnTheirPixels)
{
    CCanvas canvas;
    CDC dc(canvas.Dc());
    dc.FillSolidRect(RECT{0, 0, 12, 12}, WHITE);
    dc.Draw3dRect(RECT{2, 2, 10, 10}, RED, BLUE);
    struct Case {
        int x, y;
        COLORREF color;
    };
    // Right and bottom lie outside the rectangle, so the edges from 2 to 10 fall on pixels 2 and
    // 9. The corners (9, 2) and (2, 9) belong to the second colour.
    const Case cases[] = {
        {2, 2, RED},  {9, 2, BLUE}, {2, 9, BLUE}, {5, 2, RED}, {2, 5, RED},
        {9, 9, BLUE}, {9, 5, BLUE}, {5, 9, BLUE}, {5, 5, WHITE}, {1, 1, WHITE},
        {10, 10, WHITE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas.At(c.x, c.y), c.color) << c.x << "," << c.y;

    {
        CPen pen(PS_SOLID, 1, RED);
        // Declared after the pen, so it is destroyed first and deselects the pen.
        CSelectedObject selected(dc, pen);
        dc.MoveTo(0, 11);
        // LineTo leaves out its end point, so 12 is needed to reach pixel 11.
        dc.LineTo(12, 11);
    }
    EXPECT_EQ(canvas.At(0, 11), RED);
    EXPECT_EQ(canvas.At(11, 11), RED);
    EXPECT_EQ(canvas.At(0, 10), WHITE);
    // The pen went back out of the context before it was deleted.
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_PEN), ::GetStockObject(BLACK_PEN));
}

}  // namespace
