/*
 * Turns typed characters and the Delete key into WM_COMMAND clicks sent to the parent keypad,
 * which does the editing.
 */
#include "wordbank/windows/static_edit.h"

#include "wordbank/resource.h"
#include "wordbank/sheet/keypad_logic.h"

CStaticEdit::~CStaticEdit() = default;

const CMessageMap* CStaticEdit::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CStaticEdit::OnChar>(WM_CHAR),
        OnMessage<&CStaticEdit::OnKeyDown>(WM_KEYDOWN),
    };
    static const CMessageMap map(entries, CEdit::GetMessageMap());
    return &map;
}

void CStaticEdit::ClickKey(int id)
{
    // Sent like a button click, whether or not the key is shown.
    HWND keypad = ::GetParent(m_hWnd);
    ::SendMessageW(keypad, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(keypad, id)));
}

LRESULT CStaticEdit::OnChar(WPARAM wParam, LPARAM)
{
    // A character without a key in the current digit mode yields 0 and is swallowed.
    if (const UINT key = CKeypadLogic::KeyOfChar(static_cast<wchar_t>(wParam), m_nDigitMode))
        ClickKey(static_cast<int>(key));
    return 0;
}

// Delete produces no WM_CHAR, so it is handled here. Swallowing the other keys loses no typing,
// since TranslateMessage posts their WM_CHAR separately.
LRESULT CStaticEdit::OnKeyDown(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
        return Default();
    case VK_DELETE:
        ClickKey(IDC_KEY_DELETE);
        return 0;
    default:
        return 0;
    }
}
