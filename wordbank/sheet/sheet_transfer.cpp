/*
 * Moves a sheet's items one word at a time over the display link, with the transfer dialog opened
 * first and closed last. The order is fixed: dialog, link, display information, then the items in
 * list order. Once the dialog is open, a failing step ends in the fail lambda, which words the
 * message, shows it and closes what is open. The outcome is filled in along the way, so a stopped
 * transfer still tells how far it got.
 */
#include "wordbank/sheet/sheet_transfer.h"

#include "shell/display_link.h"
#include "shell/display_session.h"
#include "wordbank/resource.h"
#include "wordbank/sheet/memory_commands.h"

namespace {

int MoveItem(CMemoryItem& item, bool read)
{
    if (!read)
        return WriteMemoryWords(item.deviceCode, item.address, 1, &item.value);
    // Reading into a local leaves the item's value alone when the read fails.
    WORD word = 0;
    const int result = ReadMemoryWords(item.deviceCode, item.address, 1, &word);
    if (result == LINK_OK)
        item.value = word;
    return result;
}

// How far a stopped transfer got, for the user to know what the display
// now holds.
CString ItemsMovedText(int moved, size_t total)
{
    CString format;
    format.LoadString(IDS_ITEMS_MOVED_BEFORE_STOP);
    CString text;
    text.Format(format, moved, static_cast<int>(total));
    return text;
}

}  // namespace

SheetTransferResult TransferSheetItems(ISheetTransferHost& host, std::list<CMemoryItem>& items, bool read)
{
    SheetTransferResult outcome;
    OwnerWindow owner = nullptr;
    if (!host.OpenTransferDialog(read, owner))
        return outcome;
    // Tells the item loop from the opening steps: only in the loop does LINK_BAD_ANSWER mean an
    // address past the limit, and only there is progress reported.
    bool movingItems = false;
    auto fail = [&](int result, bool linkOpen) {
        outcome.result = result;
        if (result == LINK_TEXT_CHECK_FAILED)
            outcome.message.LoadString(IDS_REPLY_CHECK_FAILED);
        else if (result == LINK_BAD_ANSWER && movingItems)
            outcome.message.LoadString(IDS_ITEM_PAST_ADDRESS_LIMIT);
        else
            outcome.message = LinkErrorText(result, outcome.detail);
        if (movingItems)
            outcome.message += L"\n" + ItemsMovedText(outcome.itemsMoved, items.size());
        host.ShowTransferStop(outcome);
        if (linkOpen) {
            // The close gets its own detail variable so that outcome.detail keeps that of the
            // failing step.
            int closeDetail = 0;
            CloseDisplayLink(&closeDetail);
        }
        host.CloseTransferDialog();
        return outcome;
    };

    int result = OpenDisplayLink(owner, &outcome.detail);
    if (result != LINK_OK)
        return fail(result, false);
    DisplayInfo info{};
    result = ReadDisplayInfo(&info, &outcome.detail);
    if (result != LINK_OK)
        return fail(result, true);
    host.SetModelCode(info.modelCode);
    host.SetTransferMessage(read ? IDS_READ_SHEET : IDS_WRITE_SHEET);

    movingItems = true;
    for (CMemoryItem& item : items) {
        // The text commands wait inside the library; Cancel is seen here.
        LinkHost().DispatchMessages();
        if (LinkHost().TakeCancel())
            return fail(LINK_CANCELLED, true);
        // An item from an older file of items may lie past what the
        // commands address; it is never sent.
        if (!MemoryRunFits(item.address, 1))
            return fail(LINK_BAD_ANSWER, true);
        result = MoveItem(item, read);
        if (result != LINK_OK)
            return fail(result, true);
        ++outcome.itemsMoved;
        // Set with each item, not just at the end: when the third of ten reads fails, two values
        // are new and their rows must be rewritten.
        outcome.refreshRows = read;
    }
    outcome.refreshRows = read;
    outcome.moved = true;
    int closeDetail = 0;
    CloseDisplayLink(&closeDetail);
    host.CloseTransferDialog();
    return outcome;
}
