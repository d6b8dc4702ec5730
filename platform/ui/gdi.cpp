/*
 * Fills rectangles and draws one-pixel bevels on a device context, building each bevel from four
 * thin solid fills.
 */
#include "platform/ui/gdi.h"

void CDC::FillSolidRect(const RECT& rect, COLORREF color)
{
    // An opaque text background fills a rectangle without making a brush.
    COLORREF previous = ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, previous);
}

void CDC::Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight)
{
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // The top and left strips stop one pixel short, leaving the top-right and bottom-left corners
    // to bottomRight: for a rectangle 0,0,10,10 the top strip covers x 0 to 8.
    FillSolidRect(RECT{rect.left, rect.top, rect.left + width - 1, rect.top + 1}, topLeft);
    FillSolidRect(RECT{rect.left, rect.top, rect.left + 1, rect.top + height - 1}, topLeft);
    FillSolidRect(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
    FillSolidRect(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
}
