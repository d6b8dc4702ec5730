#include "wordbank/windows/frame_edit.h"

#include "platform/ui/gdi.h"

CFrameEdit::~CFrameEdit() = default;

const CMessageMap* CFrameEdit::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CFrameEdit::OnPaint>(WM_PAINT),
    };
    static const CMessageMap map(entries, CEdit::GetMessageMap());
    return &map;
}

LRESULT CFrameEdit::OnPaint(WPARAM, LPARAM)
{
    LRESULT result = Default();
    // The frame lies on the list, one pixel outside the editor, drawn
    // through the list's own context so no clipping of the editor hides it;
    // the list repaints that margin when the editor closes.
    HWND list = ::GetParent(m_hWnd);
    RECT frame = GetWindowRect();
    ::MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&frame), 2);
    ::InflateRect(&frame, 1, 1);
    CClientDC dc(list);
    CSelectedObject pen(dc, ::GetStockObject(BLACK_PEN));
    CSelectedObject brush(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
    return result;
}
