// Drawing helpers of the dialog layer, in place of the class library's
// device-context and pen classes: small owners that release what they
// took, and the drawing calls the programs make.
#pragma once

#include <windows.h>

// A device context that some owner below releases; the drawing calls.
class CDC {
public:
    explicit CDC(HDC dc = nullptr) : m_hDC(dc) {}
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC;
    operator HDC() const { return m_hDC; }

    void FillSolidRect(const RECT& rect, COLORREF color);
    // Top and left edge in one colour, bottom and right in the other.
    void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
    BOOL DrawFrameControl(RECT rect, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, &rect, type, state); }
    int DrawText(const wchar_t* text, RECT rect, UINT format) { return ::DrawTextW(m_hDC, text, -1, &rect, format); }
    void DrawFocusRect(const RECT& rect) { ::DrawFocusRect(m_hDC, &rect); }
    void MoveTo(int x, int y) { ::MoveToEx(m_hDC, x, y, nullptr); }
    void LineTo(int x, int y) { ::LineTo(m_hDC, x, y); }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
};

// The paint context of WM_PAINT.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(HWND window) : m_window(window) { m_hDC = ::BeginPaint(window, &m_ps); }
    ~CPaintDC() { ::EndPaint(m_window, &m_ps); }

private:
    HWND m_window;
    PAINTSTRUCT m_ps{};
};

// The client-area context of a window outside WM_PAINT.
class CClientDC : public CDC {
public:
    explicit CClientDC(HWND window) : m_window(window) { m_hDC = ::GetDC(window); }
    ~CClientDC()
    {
        if (m_hDC)
            ::ReleaseDC(m_window, m_hDC);
    }

private:
    HWND m_window;
};

// Owner of a pen, brush or other GDI object made by the program.
template <class Handle>
class CGdiObject {
public:
    explicit CGdiObject(Handle handle = nullptr) : m_handle(handle) {}
    ~CGdiObject()
    {
        if (m_handle)
            ::DeleteObject(m_handle);
    }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    Handle Get() const { return m_handle; }
    operator Handle() const { return m_handle; }

private:
    Handle m_handle;
};

class CPen : public CGdiObject<HPEN> {
public:
    CPen(int style, int width, COLORREF color) : CGdiObject(::CreatePen(style, width, color)) {}
};

// Selects an object into a context and puts the previous one back.
class CSelectedObject {
public:
    CSelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(::SelectObject(dc, object)) {}
    ~CSelectedObject()
    {
        if (m_previous)
            ::SelectObject(m_dc, m_previous);
    }
    CSelectedObject(const CSelectedObject&) = delete;
    CSelectedObject& operator=(const CSelectedObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};
