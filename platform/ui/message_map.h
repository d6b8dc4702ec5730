// Message maps of the dialog layer, in place of the class library's message
// maps. A class lists the messages it handles in a static table and links it
// to its base class's table; a window looks in its own class's table first,
// so a derived entry replaces the base entry for the same message. A handler
// that wants the default handling calls CWnd::Default() where it needs it.
//
//   const CMessageMap* CMyDlg::GetMessageMap() const
//   {
//       static const MessageEntry entries[] = {
//           OnMessage<&CMyDlg::OnHelp>(WM_HELP),
//           OnCommand<&CMyDlg::OnRead>(IDC_READ),
//           OnNotify<&CMyDlg::OnSelChangeTab>(TCN_SELCHANGE, IDC_TAB),
//       };
//       static const CMessageMap map(entries, CDialog::GetMessageMap());
//       return &map;
//   }
#pragma once

#include <windows.h>

#include <cstddef>

class CWnd;

enum class MessageKind {
    Message,       // any message; handler LRESULT (WPARAM, LPARAM)
    Command,       // WM_COMMAND from a menu, an accelerator or a button click; handler void ()
    CommandRange,  // the same for a range of ids; handler void (UINT id)
    Control,       // WM_COMMAND with a control's notification code; handler void ()
    Notify,        // WM_NOTIFY by code and control id; handler void (NMHDR*, LRESULT*)
};

struct MessageEntry {
    MessageKind kind;
    UINT message;  // Message only
    UINT code;     // Control and Notify
    UINT firstId;
    UINT lastId;
    LRESULT (*invoke)(CWnd& window, WPARAM wParam, LPARAM lParam);
};

class CMessageMap {
public:
    template <size_t N>
    CMessageMap(const MessageEntry (&entries)[N], const CMessageMap* base) : m_entries(entries), m_count(N), m_base(base)
    {
    }
    explicit CMessageMap(const CMessageMap* base) : m_base(base) {}

    // The entry that handles the message, searching base tables after this
    // one; null when none does.
    const MessageEntry* Find(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    const MessageEntry* m_entries = nullptr;
    size_t m_count = 0;
    const CMessageMap* m_base = nullptr;
};

namespace message_map_detail {
template <class F>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
    using Class = C;
};
template <auto F>
using ClassOf = typename MemberOf<decltype(F)>::Class;
}  // namespace message_map_detail

// The casts below are sound: an entry is only found through the message map
// of the object's own class or of one of its bases.
template <auto Handler>
constexpr MessageEntry OnMessage(UINT message)
{
    using T = message_map_detail::ClassOf<Handler>;
    return {MessageKind::Message, message, 0, 0, 0, [](CWnd& w, WPARAM wp, LPARAM lp) -> LRESULT {
                return (static_cast<T&>(w).*Handler)(wp, lp);
            }};
}

template <auto Handler>
constexpr MessageEntry OnCommand(UINT id)
{
    using T = message_map_detail::ClassOf<Handler>;
    return {MessageKind::Command, WM_COMMAND, 0, id, id, [](CWnd& w, WPARAM, LPARAM) -> LRESULT {
                (static_cast<T&>(w).*Handler)();
                return 0;
            }};
}

template <auto Handler>
constexpr MessageEntry OnCommandRange(UINT firstId, UINT lastId)
{
    using T = message_map_detail::ClassOf<Handler>;
    return {MessageKind::CommandRange, WM_COMMAND, 0, firstId, lastId, [](CWnd& w, WPARAM wp, LPARAM) -> LRESULT {
                (static_cast<T&>(w).*Handler)(LOWORD(wp));
                return 0;
            }};
}

template <auto Handler>
constexpr MessageEntry OnControl(UINT code, UINT id)
{
    using T = message_map_detail::ClassOf<Handler>;
    return {MessageKind::Control, WM_COMMAND, code, id, id, [](CWnd& w, WPARAM, LPARAM) -> LRESULT {
                (static_cast<T&>(w).*Handler)();
                return 0;
            }};
}

template <auto Handler>
constexpr MessageEntry OnNotify(UINT code, UINT id)
{
    using T = message_map_detail::ClassOf<Handler>;
    return {MessageKind::Notify, WM_NOTIFY, code, id, id, [](CWnd& w, WPARAM, LPARAM lp) -> LRESULT {
                LRESULT result = 0;
                (static_cast<T&>(w).*Handler)(reinterpret_cast<NMHDR*>(lp), &result);
                return result;
            }};
}
