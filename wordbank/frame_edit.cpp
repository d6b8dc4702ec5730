#include "wordbank/frame_edit.h"

#include "platform/ui/gdi.h"

CFrameEdit::~CFrameEdit() = default;

const MessageMap* CFrameEdit::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CFrameEdit::OnPaint>(WM_PAINT),
    };
    static const MessageMap map(entries, CEdit::GetMessageMap());
    return &map;
}

LRESULT CFrameEdit::OnPaint(WPARAM, LPARAM)
{
    LRESULT result = Default();
    // The edit class paints through its parent's clipping region, so a
    // frame one pixel outside the client area lands on the list; the list
    // repaints that margin when the editor closes.
    CClientDC dc(m_hWnd);
    SelectedObject pen(dc, ::GetStockObject(BLACK_PEN));
    SelectedObject brush(dc, ::GetStockObject(NULL_BRUSH));
    RECT rect = GetClientRect();
    ::Rectangle(dc, rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1);
    return result;
}
