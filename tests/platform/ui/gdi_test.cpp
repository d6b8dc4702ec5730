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
        info.bmiHeader.biWidth = kSize;
        info.bmiHeader.biHeight = -kSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = ::CreateCompatibleDC(nullptr);
        m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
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
        std::uint32_t p = m_bits[y * kSize + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    static constexpr int kSize = 12;

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
    std::uint32_t* m_bits = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(DrawingHelpers, FillsEdgesAndLinesLandOnTheirPixels)
{
    CCanvas canvas;
    CDC dc(canvas.Dc());
    dc.FillSolidRect(RECT{0, 0, 12, 12}, kWhite);
    dc.Draw3dRect(RECT{2, 2, 10, 10}, kRed, kBlue);
    struct Case {
        int x, y;
        COLORREF color;
    };
    const Case cases[] = {
        {2, 2, kRed},  {9, 2, kBlue}, {2, 9, kBlue}, {5, 2, kRed}, {2, 5, kRed},
        {9, 9, kBlue}, {9, 5, kBlue}, {5, 9, kBlue}, {5, 5, kWhite}, {1, 1, kWhite},
        {10, 10, kWhite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas.At(c.x, c.y), c.color) << c.x << "," << c.y;

    {
        CPen pen(PS_SOLID, 1, kRed);
        CSelectedObject selected(dc, pen);
        dc.MoveTo(0, 11);
        dc.LineTo(12, 11);
    }
    EXPECT_EQ(canvas.At(0, 11), kRed);
    EXPECT_EQ(canvas.At(11, 11), kRed);
    EXPECT_EQ(canvas.At(0, 10), kWhite);
    // The pen went back out of the context before it was deleted.
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_PEN), ::GetStockObject(BLACK_PEN));
}

}  // namespace
