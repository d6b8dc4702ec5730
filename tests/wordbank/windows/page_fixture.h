// A sheet page in a shown test window, with the sample's PLC information,
// items put in directly and the entry dialogs driven through the modal hook.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/wordbank/windows/windows_test_support.h"
#include "wordbank/resource.h"
#include "wordbank/windows/device_entry_dlg.h"
#include "wordbank/windows/frame_edit.h"
#include "wordbank/windows/memory_dlg.h"

class PageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.Loaded());
        ASSERT_TRUE(TheEditorApp().Loaded());
        page = std::make_unique<CMemoryDlg>(TheEditorApp(), &parent);
        ASSERT_TRUE(page->Create(IDD_MEMORY_PAGE, &parent));
        page->ShowWindow(SW_SHOW);
        list().SetFocus();
        PumpPosted();
    }
    void TearDown() override
    {
        page.reset();
        PumpPosted();
    }

    CRecipeListCtrl& list() { return page->m_list; }

    // Puts an item into its row, keeping the rows ascending, and shows it.
    void AddItem(int row, DWORD address, WORD value, BYTE format, BYTE code = 0xA6)
    {
        auto& items = page->m_items.Items();
        auto at = items.begin();
        while (at != items.end() && at->row < row)
            ++at;
        items.insert(at, CMemoryItem{code, address, value, format, static_cast<WORD>(row)});
        page->RefreshRows();
    }
    std::vector<int> ItemRows() const
    {
        std::vector<int> rows;
        for (const CMemoryItem& item : page->m_items.Items())
            rows.push_back(item.row);
        return rows;
    }
    const CMemoryItem* Item(int row) { return page->m_items.FindRow(row); }
    CString DeviceText(DWORD address, BYTE code = 0xA6) const
    {
        return TheEditorApp().GetPlcInfo().GetDeviceText(code, address, 255);
    }

    // Answers the next device entry dialog with a device text, a count and a
    // placement, then OK.
    void AnswerDeviceEntry(const wchar_t* device, const wchar_t* count, int modeButton)
    {
        OnNextModal([=](CDialog& dialog) {
            auto& entry = static_cast<CDeviceEntryDlg&>(dialog);
            entry.SetDlgItemText(IDC_DEVICE_TEXT, device);
            entry.SetDlgItemText(IDC_COUNT_TEXT, count);
            EXPECT_EQ(entry.ValidateField(IDC_DEVICE_TEXT), 0u);
            EXPECT_EQ(entry.ValidateField(IDC_COUNT_TEXT), 0u);
            ::CheckRadioButton(entry, IDC_MODE_OVERWRITE, IDC_MODE_APPEND, modeButton);
            ::PostMessageW(entry.GetDlgItem(IDOK), BM_CLICK, 0, 0);
        });
    }

    CLanguageLibrary library;
    CTestParent parent;
    std::unique_ptr<CMemoryDlg> page;
};
