// Pictures of the memory editor's windows, written as PNG files into the
// build folder for a person to look at. Each test program takes its own
// locale's language: Wine draws Japanese dialog texts only in a Japanese
// locale, so the Japanese pictures come from the program that runs in one.
#include <gtest/gtest.h>

#include <string>

#include "tests/wordbank/windows/windows_test_support.h"
#include "tools/automation/window_capture.h"
#include "wordbank/resource.h"
#include "wordbank/windows/data_format_dlg.h"
#include "wordbank/windows/device_entry_dlg.h"
#include "wordbank/windows/frame_edit.h"
#include "wordbank/windows/memory_dlg.h"
#include "wordbank/windows/numeric_dlg.h"
#include "wordbank/windows/sheet_entry_dlg.h"

namespace {

// Saves the next modal dialog's picture and cancels it.
void PictureOfNextModal(const std::wstring& file, bool& saved)
{
    OnNextModal([file, &saved](CDialog& dialog) {
        saved = SaveWindowImage(dialog, file, BlankCapture::Refuse);
        dialog.EndDialog(IDCANCEL);
    });
}

TEST(WindowPictures, EveryWindowInTheLocalesLanguage)
{
    {
        const bool japanese = PRIMARYLANGID(::GetUserDefaultLangID()) == LANG_JAPANESE;
        const std::wstring language = japanese ? L"JPN" : L"ENU";
        SCOPED_TRACE(language);
        CLanguageLibrary library(japanese);
        ASSERT_TRUE(library.Loaded());
        ASSERT_TRUE(TheEditorApp().Loaded());

        {
            CTestParent parent;
            CMemoryDlg page(TheEditorApp(), &parent);
            ASSERT_TRUE(page.Create(IDD_MEMORY_PAGE, &parent));
            page.ShowWindow(SW_SHOW);
            const WORD values[] = {0x12AB, 4660, 0x0005, 0x4142, 0x0D41};
            const BYTE formats[] = {FORMAT_HEX, FORMAT_DECIMAL, FORMAT_BINARY, FORMAT_ASCII, FORMAT_ASCII};
            for (WORD row = 0; row < 5; ++row)
                page.m_items.Items().push_back(CMemoryItem{0xA6, 100u + row, values[row], formats[row], row});
            page.m_items.Items().push_back(CMemoryItem{0xA7, 0x1F, 0xFFFF, FORMAT_HEX, 6});
            page.RefreshRows();
            page.m_list.SetCursorCell(1, 1);
            page.m_list.SetFocus();
            PostChars(page.m_list, L"5");
            PumpPosted();
            ASSERT_NE(page.m_list.m_pEdit, nullptr);
            EXPECT_TRUE(SaveWindowImage(parent, L"wordbank_page_" + language + L".png", BlankCapture::Refuse));
        }

        bool saved = false;
        CDeviceEntryDlg entry(TheEditorApp());
        PictureOfNextModal(L"wordbank_device_entry_" + language + L".png", saved);
        entry.DoModal();
        EXPECT_TRUE(saved) << "device entry";

        saved = false;
        CNumericDlg number(TheEditorApp());
        number.InitNumber(KEYPAD_DECIMAL, 1, 0, 12, 0, 255, 0);
        number.m_logic.m_bRadixKeys = 0;
        PictureOfNextModal(L"wordbank_keypad_number_" + language + L".png", saved);
        number.DoModal();
        EXPECT_TRUE(saved) << "number keypad";

        saved = false;
        CNumericDlg device(TheEditorApp());
        device.InitDeviceAddress(14, 0xA7, 0x1F, 255, 1);
        PictureOfNextModal(L"wordbank_keypad_device_" + language + L".png", saved);
        device.DoModal();
        EXPECT_TRUE(saved) << "device keypad";

        saved = false;
        CSheetEntryDlg sheet(TheEditorApp());
        sheet.m_usedNumbers = {0, 1, 3};
        PictureOfNextModal(L"wordbank_sheet_entry_" + language + L".png", saved);
        sheet.DoModal();
        EXPECT_TRUE(saved) << "sheet entry";

        saved = false;
        CDataFormatDlg format;
        format.m_nFormat = FORMAT_BINARY;
        PictureOfNextModal(L"wordbank_data_format_" + language + L".png", saved);
        format.DoModal();
        EXPECT_TRUE(saved) << "data format";
    }
}

}  // namespace
