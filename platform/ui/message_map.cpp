#include "platform/ui/message_map.h"

namespace {

// A button click and a menu command both arrive with code 0; an accelerator
// with code 1, which a control also uses (CBN_SELCHANGE), so code 1 counts as
// a command only when no control sent it.
bool IsCommand(WPARAM wParam, LPARAM lParam)
{
    WORD code = HIWORD(wParam);
    return code == 0 || (code == 1 && lParam == 0);
}

bool Matches(const MessageEntry& entry, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (entry.kind) {
    case MessageKind::Message:
        return entry.message == message;
    case MessageKind::Command:
    case MessageKind::CommandRange:
        return message == WM_COMMAND && IsCommand(wParam, lParam) && LOWORD(wParam) >= entry.firstId &&
               LOWORD(wParam) <= entry.lastId;
    case MessageKind::Control:
        return message == WM_COMMAND && lParam != 0 && HIWORD(wParam) == entry.code && LOWORD(wParam) == entry.firstId;
    case MessageKind::Notify: {
        if (message != WM_NOTIFY || lParam == 0)
            return false;
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        return header->code == entry.code && header->idFrom == entry.firstId;
    }
    }
    return false;
}

}  // namespace

const MessageEntry* CMessageMap::Find(UINT message, WPARAM wParam, LPARAM lParam) const
{
    for (const CMessageMap* map = this; map; map = map->m_base) {
        for (size_t i = 0; i < map->m_count; ++i) {
            if (Matches(map->m_entries[i], message, wParam, lParam))
                return &map->m_entries[i];
        }
    }
    return nullptr;
}
