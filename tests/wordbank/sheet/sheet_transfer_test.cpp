// The item loop of a sheet transfer against the simulated display served
// in-process.
#include "wordbank/sheet/sheet_transfer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "shell/display_link.h"
#include "tests/shell/link_fakes.h"
#include "tests/support/in_process_display.h"
#include "tests/wordbank/test_strings.h"
#include "wordbank/resource.h"

namespace {

// Records what a transfer asks of its dialog and window. events keeps open, stop and close in one
// list, since separate counters could not show that the stop message came before the dialog
// closed.
class CRecordingTransferHost : public ISheetTransferHost {
public:
    bool openResult = true;
    std::vector<bool> opened;
    std::vector<UINT> messages;
    int closed = 0;
    std::optional<BYTE> modelCode;
    // What the user saw, in order: "open", "stop: <message>", "close".
    std::vector<std::wstring> events;

    bool OpenTransferDialog(bool read, OwnerWindow&) override
    {
        opened.push_back(read);
        events.push_back(L"open");
        return openResult;
    }
    void SetTransferMessage(UINT id) override { messages.push_back(id); }
    void CloseTransferDialog() override
    {
        ++closed;
        events.push_back(L"close");
    }
    void ShowTransferStop(const SheetTransferResult& outcome) override
    {
        events.push_back(L"stop: " + std::wstring(outcome.message));
    }
    void SetModelCode(BYTE code) override { modelCode = code; }
};

DisplayImage SheetImage()
{
    DisplayImage image;
    image.modelCode = 0x31;
    // Each word names its area and address: 0x2004 belongs to address 4 of WR, so a read from the
    // wrong place shows in the value.
    for (unsigned a = 0; a < 10; ++a) {
        image.areaWD[a] = static_cast<WORD>(0x1000 + a);
        image.areaWR[a] = static_cast<WORD>(0x2000 + a);
    }
    return image;
}

class SheetTransfer : public testing::Test {
protected:
    void SetUp() override
    {
        UseWordbankTestStrings();
        BindDisplayLink(&display, &linkHost);
        // Four items lie in WD and the fifth in WR, so the area has to be chosen for each item.
        // Their values start at 0xA000, away from the display's 0x1000 and 0x2000, which tells a
        // moved word from one left alone.
        for (DWORD a = 0; a < 5; ++a) {
            CMemoryItem item;
            item.deviceCode = a == 4 ? 0xA7 : 0xA6;
            item.address = a;
            item.value = static_cast<WORD>(0xA000 + a);
            item.row = static_cast<WORD>(a);
            items.push_back(item);
        }
    }
    void TearDown() override { BindDisplayLink(nullptr, nullptr); }

    std::vector<WORD> Values() const
    {
        std::vector<WORD> out;
        for (const CMemoryItem& item : items)
            out.push_back(item.value);
        return out;
    }

    // Fails text command n (from 0) with a damaged reply.
    void DamageReplyOf(int n)
    {
        // beforeText gets the number of the text command about to run. The fault is added just
        // before command n and has times=1, so that reply alone is damaged; added at the start, it
        // would hit the first command.
        display.beforeText = [this, n](int index) {
            if (index == n)
                display.Display().Faults().Add(*ParseFault("bad-check,times=1,command=text"));
        };
    }

    // The message of a transfer that stopped at an item: the failure, then
    // how many of the five items moved.
    static std::wstring StoppedAfter(UINT id, int moved)
    {
        return std::wstring(TestString(id)) + L"\n" + std::to_wstring(moved) + L" of 5 items moved.";
    }

    CInProcessDisplay display{SheetImage()};
    CFakeLinkHost linkHost;
    CRecordingTransferHost host;
    std::list<CMemoryItem> items;
};

TEST_F(SheetTransfer, ReadStoresEveryValue)
{
    const SheetTransferResult r = TransferSheetItems(host, items, true);
    EXPECT_TRUE(r.moved);
    EXPECT_TRUE(r.message.IsEmpty());
    EXPECT_TRUE(r.refreshRows);
    EXPECT_EQ(5, r.itemsMoved);
    EXPECT_EQ((std::vector<WORD>{0x1000, 0x1001, 0x1002, 0x1003, 0x2004}), Values());
    EXPECT_EQ(std::vector<bool>{true}, host.opened);
    EXPECT_EQ(std::vector<UINT>{IDS_READ_SHEET}, host.messages);
    EXPECT_EQ(0x31, host.modelCode.value_or(0));
    EXPECT_EQ(1, host.closed);
    EXPECT_EQ(1, display.opens);
    EXPECT_EQ(1, display.closes);
}

TEST_F(SheetTransfer, WriteSendsEveryValueAndRefreshesNothing)
{
    const SheetTransferResult r = TransferSheetItems(host, items, false);
    EXPECT_TRUE(r.moved);
    EXPECT_FALSE(r.refreshRows);
    EXPECT_EQ(0xA002, display.Image().areaWD.at(2));
    EXPECT_EQ(0xA004, display.Image().areaWR.at(4));
    EXPECT_EQ(std::vector<UINT>{IDS_WRITE_SHEET}, host.messages);
}

TEST_F(SheetTransfer, CheckFailureAtTheThirdItem)
{
    DamageReplyOf(2);
    const SheetTransferResult r = TransferSheetItems(host, items, true);
    EXPECT_FALSE(r.moved);
    EXPECT_EQ(LINK_TEXT_CHECK_FAILED, r.result);
    EXPECT_EQ(StoppedAfter(IDS_REPLY_CHECK_FAILED, 2), r.message);
    EXPECT_EQ(2, r.itemsMoved);
    EXPECT_TRUE(r.refreshRows) << "the rows show the two values read";
    // The failed item keeps its old value like the two behind it: a damaged reply stores nothing.
    EXPECT_EQ((std::vector<WORD>{0x1000, 0x1001, 0xA002, 0xA003, 0xA004}), Values());
    EXPECT_EQ(3u, display.texts.size()) << "the rest is not transferred";
    EXPECT_EQ(1, display.closes);
    EXPECT_EQ(1, host.closed);
    // The message comes while the transfer dialog still holds the main
    // window: there is no moment at which the transfer seems over without it.
    const std::vector<std::wstring> seen = {L"open", L"stop: " + StoppedAfter(IDS_REPLY_CHECK_FAILED, 2), L"close"};
    EXPECT_EQ(seen, host.events);
}

TEST_F(SheetTransfer, LibraryFailureShowsTheLinkText)
{
    display.textFaultAt = 0;
    display.textFaultCode = -10012;
    const SheetTransferResult r = TransferSheetItems(host, items, false);
    // A library code that stops an item is itself the result, and the message is the general link
    // text. A failed open is reported differently: LINK_LIBRARY_ERROR as the result, the code in
    // detail, and the library's own text without a count of items.
    EXPECT_EQ(-10012, r.result);
    EXPECT_EQ(StoppedAfter(IDS_LINK_FAILED, 0), r.message);
    EXPECT_FALSE(r.refreshRows);
    EXPECT_EQ(1, display.closes);
}

TEST_F(SheetTransfer, OpenFailureShowsTheLibraryText)
{
    display.openResult = -10040;
    display.errorText = "port busy";
    const SheetTransferResult r = TransferSheetItems(host, items, true);
    EXPECT_EQ(LINK_LIBRARY_ERROR, r.result);
    EXPECT_EQ(-10040, r.detail);
    EXPECT_EQ(L"port busy", std::wstring(r.message));
    EXPECT_TRUE(display.texts.empty());
    EXPECT_EQ(0, display.closes) << "nothing was opened";
    // The dialog is opened before the link, so a failed open still has to close the dialog, though
    // the display gets no close call.
    EXPECT_EQ(1, host.closed);
    EXPECT_EQ((std::vector<WORD>{0xA000, 0xA001, 0xA002, 0xA003, 0xA004}), Values());
}

TEST_F(SheetTransfer, CancelAfterTheSecondItem)
{
    display.beforeText = [this](int n) {
        // The cancel is raised as the second command goes out. That command still finishes and its
        // value is kept, so two items count as moved; the cancel takes effect before the third is
        // sent.
        if (n == 1)
            linkHost.cancel = true;
    };
    const SheetTransferResult r = TransferSheetItems(host, items, true);
    EXPECT_EQ(LINK_CANCELLED, r.result);
    EXPECT_EQ(StoppedAfter(IDS_LINK_FAILED, 2), r.message);
    EXPECT_EQ(2, r.itemsMoved);
    EXPECT_TRUE(r.refreshRows);
    EXPECT_EQ(2u, display.texts.size());
    EXPECT_GE(linkHost.dispatches, 3) << "messages are pumped between items";
    EXPECT_EQ(1, display.closes);
}

// A display that dies in a write: the message says how far it got.
TEST_F(SheetTransfer, InterruptedWriteSaysHowFarItGot)
{
    // after=4 lets four commands through and leaves the fifth without an answer. The words already
    // written stay on the display; nothing is rolled back.
    display.Display().Faults().Add(*ParseFault("no-answer,after=4,command=text"));
    const SheetTransferResult r = TransferSheetItems(host, items, false);
    EXPECT_EQ(StoppedAfter(IDS_LINK_FAILED, 4), r.message);
    EXPECT_EQ(4, r.itemsMoved);
    EXPECT_EQ(0xA003, display.Image().areaWD.at(3));
}

// A refusal is not an acknowledgement: the transfer stops at it and the
// word is not on the display.
TEST_F(SheetTransfer, RefusedWriteStopsTheTransfer)
{
    // The fault refuses the third command only. With times=1 a transfer that carried on would have
    // its last two writes accepted, so the count of three sent commands shows that it really
    // stopped.
    display.Display().Faults().Add(*ParseFault("refuse=3,after=2,times=1,command=text"));
    const SheetTransferResult r = TransferSheetItems(host, items, false);
    EXPECT_FALSE(r.moved);
    // The refusal is well formed but does not echo the write command, so it gives the same result
    // as a damaged reply.
    EXPECT_EQ(LINK_TEXT_CHECK_FAILED, r.result);
    EXPECT_EQ(StoppedAfter(IDS_REPLY_CHECK_FAILED, 2), r.message);
    EXPECT_EQ(0xA001, display.Image().areaWD.at(1));
    EXPECT_EQ(0x1002, display.Image().areaWD.at(2)) << "the refused word";
    EXPECT_EQ(3u, display.texts.size());
}

TEST_F(SheetTransfer, AddressBeyondTheCommandIsRefusedUnsent)
{
    // The last item goes past 9999, the highest address four digits can hold. Addresses are tested
    // item by item, not ahead of the transfer, so the four items before it have already been
    // written when it stops.
    items.back().address = 10000;
    const SheetTransferResult r = TransferSheetItems(host, items, false);
    EXPECT_EQ(LINK_BAD_ANSWER, r.result);
    EXPECT_EQ(StoppedAfter(IDS_ITEM_PAST_ADDRESS_LIMIT, 4), r.message);
    EXPECT_EQ(4u, display.texts.size());
    EXPECT_EQ(0u, display.Image().areaWR.count(1000)) << "address 10000 must not become 1000";
}

TEST_F(SheetTransfer, EmptySheetStillAsksTheDisplay)
{
    items.clear();
    const SheetTransferResult r = TransferSheetItems(host, items, false);
    // With no items there is nothing to fail, so the transfer counts as moved; the display is
    // still opened, sent command 0x12 once and closed.
    EXPECT_TRUE(r.moved);
    EXPECT_EQ(1, display.opens);
    EXPECT_EQ(1u, display.Display().Responder().CommandCount(0x12));
    EXPECT_EQ(1, display.closes);
}

TEST_F(SheetTransfer, NoDialogNoTransfer)
{
    host.openResult = false;
    const SheetTransferResult r = TransferSheetItems(host, items, true);
    EXPECT_FALSE(r.moved);
    // Without the dialog the transfer ends before the link is opened, and the empty message leaves
    // the caller no failure to show.
    EXPECT_TRUE(r.message.IsEmpty());
    EXPECT_EQ(0, display.opens);
}

}  // namespace
