// The entry dialogs and the keypad, run modally and driven from the modal
// hook with posted input; their checks answer through recorded messages.
#include <gtest/gtest.h>

#include "tests/wordbank/windows/windows_test_support.h"
#include "wordbank/windows/data_format_dlg.h"
#include "wordbank/windows/device_entry_dlg.h"
#include "wordbank/windows/numeric_dlg.h"
#include "wordbank/windows/sheet_entry_dlg.h"
#include "wordbank/resource.h"
#include "wordbank/sheet/memory_item.h"

namespace {

// Ends the dialog once the input posted before has run, unless that input
// ended it already.
void End(CDialog& dialog, INT_PTR result)
{
    // The handle is copied while the window exists. By the time the step runs, posted input may
    // have closed the dialog, so the handle must still name a window and map back to this same
    // object before EndDialog is called. A test that gets the result passed here therefore knows
    // that nothing ended the dialog earlier.
    HWND window = dialog.m_hWnd;
    PostStep([&dialog, window, result] {
        if (::IsWindow(window) && CWnd::FromHandlePermanent(window) == &dialog)
            dialog.EndDialog(result);
    });
}

// Fixture of the dialog tests. A test arms a hook with OnNextModal and then calls DoModal; the
// hook runs inside that call, posts input and copies what it sees into locals, which are compared
// once the dialog has returned. The windows no longer exist at that point, so anything read from a
// control has to be read in the hook or in a posted step.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both modules have to be loaded before a dialog is built; a fatal failure here keeps the
        // test body from running.
        ASSERT_TRUE(library.Loaded());
        ASSERT_TRUE(TheEditorApp().Loaded());
    }
    void TearDown() override
    {
        // Runs what is still posted while the fixture's members are alive, then removes a hook
        // that was armed but not used, which would otherwise fire on the next test's first dialog.
        PumpPosted();
        CDialog::SetModalInitHook(nullptr);
    }

    // Posted, not sent: the click waits its turn behind the input posted before it and is handled
    // after the hook has returned, as a user's click would be.
    static void Click(CDialog& dialog, int id) { ::PostMessageW(dialog.GetDlgItem(id), BM_CLICK, 0, 0); }
    static bool Shown(CDialog& dialog, int id) { return ::IsWindowVisible(dialog.GetDlgItem(id)) != FALSE; }

    CLanguageLibrary library;
    CMessageBoxRecorder boxes;
};

TEST_F(DialogTest, DataFormatShowsThePresetAndReturnsIt)
{
    CDataFormatDlg dialog;
    // The format number selects the radio button: 2 is the binary one. The hexadecimal button is
    // looked at too, so that a dialog showing two checked buttons would fail.
    dialog.m_nFormat = 2;
    bool binaryChecked = false;
    OnNextModal([&](CDialog& self) {
        binaryChecked = ::IsDlgButtonChecked(self, IDC_FORMAT_BINARY) == BST_CHECKED &&
                        ::IsDlgButtonChecked(self, IDC_FORMAT_HEX) == BST_UNCHECKED;
        EXPECT_EQ(self.SendMessage(WM_HELP), TRUE) << "F1 is answered";
        Click(self, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(binaryChecked);
    EXPECT_EQ(dialog.m_nFormat, 2);
}

TEST_F(DialogTest, DeviceEntryProposesTheDefaultsOnAnEmptyRow)
{
    CDeviceEntryDlg dialog(TheEditorApp());
    CString device, count;
    // These start values differ from the expected ones, so the test also fails when the hook does
    // not run or the combo box has no selection, for which CB_GETCURSEL gives -1 as well.
    LRESULT format = -1;
    bool overwrite = false;
    OnNextModal([&](CDialog& self) {
        device = self.GetDlgItemText(IDC_DEVICE_TEXT);
        count = self.GetDlgItemText(IDC_COUNT_TEXT);
        format = ::SendMessageW(self.GetDlgItem(IDC_ENTRY_FORMAT), CB_GETCURSEL, 0, 0);
        overwrite = ::IsDlgButtonChecked(self, IDC_MODE_OVERWRITE) == BST_CHECKED;
        EXPECT_EQ(self.SendMessage(WM_HELP), TRUE) << "F1 is answered";
        Click(self, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The expected text comes from the same PLC information the dialog was given, so the test does
    // not depend on how many digits an address is written with.
    EXPECT_EQ(device, TheEditorApp().GetPlcInfo().GetDeviceText(0xA6, 0, 255));
    EXPECT_EQ(count, L"1");
    EXPECT_EQ(format, 0);
    EXPECT_TRUE(overwrite);
    EXPECT_EQ(dialog.m_fields.m_nDeviceCode, 0xA6);
    EXPECT_EQ(dialog.m_fields.m_nAddress, 0u);
    EXPECT_EQ(dialog.m_fields.m_nCount, 1);
    EXPECT_EQ(dialog.m_fields.m_nMode, PLACE_OVERWRITE);
}

// WD ends at 9999: from 9990 ten words are left. Enter in the count field
// checks it as the focus leaves the pair.
TEST_F(DialogTest, CountIsCheckedAgainstTheWordsLeftWhenItsPairIsLeft)
{
    // Addresses 9990 to 9999 are ten words, so 10 is the last count taken and 11 the first
    // refused. 0 and 1 are the same pair of neighbours at the lower end.
    const struct {
        const wchar_t* count;
        bool accepted;
    } cases[] = {{L"0", false}, {L"1", true}, {L"10", true}, {L"11", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // The recorder belongs to the fixture and is shared by the cases, so the messages of the
        // case before have to go first.
        boxes.calls.clear();
        CDeviceEntryDlg dialog(TheEditorApp());
        dialog.m_fields.m_nAddress = 9990;
        bool focusKept = false;
        OnNextModal([&](CDialog& self) {
            self.SetDlgItemText(IDC_COUNT_TEXT, c.count);
            HWND field = self.GetDlgItem(IDC_COUNT_TEXT);
            ::SetFocus(field);
            // For an accepted count this Enter ends the dialog with IDOK and the End step below
            // finds no window to end. For a refused one the dialog stays open, the step after it
            // sees where the focus is, and End closes the dialog with IDCANCEL.
            PostKey(field, VK_RETURN);
            PostStep([&, field] { focusKept = ::GetFocus() == field; });
            End(self, IDCANCEL);
        });
        const INT_PTR result = dialog.DoModal();
        if (c.accepted) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(boxes.calls.empty());
            // The number is turned back into text to compare it with what was typed, so the table
            // needs no second column for the value.
            EXPECT_EQ(CString(std::to_wstring(dialog.m_fields.m_nCount)), c.count);
        } else {
            EXPECT_EQ(result, IDCANCEL) << "the dialog stayed open";
            ASSERT_EQ(boxes.calls.size(), 1u);
            EXPECT_EQ(boxes.calls[0].stringId, static_cast<UINT>(IDS_INVALID_ENTRY));
            EXPECT_TRUE(focusKept);
            // 1 is the count a new dialog starts with, so a refused 0 or 11 must not have been
            // written to the fields.
            EXPECT_EQ(dialog.m_fields.m_nCount, 1) << "the member keeps its value";
        }
    }
}

// Tab keeps the focus in the device pair (on its keypad button), so no
// check runs; the mnemonic of "&Insert" then takes the focus out of the
// pair without one, and Enter presses OK. OK itself must read the fields.
TEST_F(DialogTest, OkChecksTheFieldsWhateverMovedTheFocus)
{
    // One good entry, then one with only the device wrong and one with only the count wrong, so
    // that each field is seen to be read by OK. WD99999 lies past the last address, 9999.
    const struct {
        const wchar_t* device;
        const wchar_t* count;
        UINT message;  // 0: accepted
    } cases[] = {
        {L"WD0200", L"1", 0},
        {L"WD99999", L"1", IDS_INVALID_ENTRY},
        {L"WD0200", L"0", IDS_INVALID_ENTRY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        boxes.calls.clear();
        CDeviceEntryDlg dialog(TheEditorApp());
        bool insertChecked = false;
        OnNextModal([&](CDialog& self) {
            self.SetDlgItemText(IDC_DEVICE_TEXT, c.device);
            self.SetDlgItemText(IDC_COUNT_TEXT, c.count);
            HWND field = self.GetDlgItem(IDC_DEVICE_TEXT);
            ::SetFocus(field);
            PostKey(field, VK_TAB);
            // Each stage is posted from inside the one before. The letter must go to the control
            // that has the focus after Tab was handled, and the button's state can be read only
            // after the letter was handled, so a single step would look too early.
            PostStep([&] {
                ::PostMessageW(::GetFocus(), WM_CHAR, L'i', 1);
                PostStep([&] {
                    insertChecked = ::IsDlgButtonChecked(self.m_hWnd, IDC_MODE_INSERT) == BST_CHECKED;
                    PostKey(::GetFocus(), VK_RETURN);
                    End(self, IDCANCEL);
                });
            });
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_TRUE(insertChecked) << "the mnemonic reached its button";
        if (c.message == 0) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(boxes.calls.empty());
            // WD0200 is read as decimal 200, leading zero or not.
            EXPECT_EQ(dialog.m_fields.m_nAddress, 200u);
            EXPECT_EQ(dialog.m_fields.m_nMode, PLACE_INSERT);
        } else {
            EXPECT_EQ(result, IDCANCEL) << "the dialog stayed open";
            ASSERT_EQ(boxes.calls.size(), 1u);
            // A single message of the expected id, together with IDCANCEL, shows that Enter did
            // reach OK and that OK refused to close the dialog.
            EXPECT_EQ(boxes.calls[0].stringId, c.message);
        }
    }
}

// Leaving the count field by mouse. The count 0 is invalid throughout, so the number of messages
// tells when it was checked: none after the press on the keypad button of the same pair, one after
// the press on OK.
TEST_F(DialogTest, TheKeypadButtonOfThePairDoesNotCheckButTheOkButtonDoes)
{
    CDeviceEntryDlg dialog(TheEditorApp());
    // Neither 0 nor 1, so a step that did not run cannot pass for a press that showed no message.
    size_t afterKeypad = 99;
    OnNextModal([&](CDialog& self) {
        self.SetDlgItemText(IDC_COUNT_TEXT, L"0");
        ::SetFocus(self.GetDlgItem(IDC_COUNT_TEXT));
        // The press on the pair's keypad button opens the keypad, which is
        // cancelled.
        OnNextModal([](CDialog& keypad) { End(keypad, IDCANCEL); });
        // The hook for the keypad is armed before this press is posted; otherwise the keypad would
        // open with nothing to close it.
        PostClick(self.GetDlgItem(IDC_COUNT_KEYPAD), WM_LBUTTONDOWN, MAKELPARAM(3, 3));
        PostStep([&] {
            afterKeypad = boxes.calls.size();
            ::SetFocus(self.GetDlgItem(IDC_COUNT_TEXT));
            PostClick(self.GetDlgItem(IDOK), WM_LBUTTONDOWN, MAKELPARAM(3, 3));
            End(self, IDCANCEL);
        });
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(afterKeypad, 0u);
    // Exactly one: losing the focus and pressing OK both concern the same bad count, yet the user
    // must not be told twice.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].stringId, static_cast<UINT>(IDS_INVALID_ENTRY));
}

// The same rule by keyboard. QQ5 names no device kind. The first Tab goes from the field to the
// keypad button, still inside the pair, and shows nothing; the second would leave the pair, so the
// text is checked, one message appears and the focus is back on the button.
TEST_F(DialogTest, TabIntoThePairsButtonIsNotCheckedTabOutOfItIs)
{
    CDeviceEntryDlg dialog(TheEditorApp());
    int focusAfterFirstTab = 0, focusAfterSecondTab = 0;
    size_t boxesAfterFirstTab = 99;
    OnNextModal([&](CDialog& self) {
        self.SetDlgItemText(IDC_DEVICE_TEXT, L"QQ5");
        HWND field = self.GetDlgItem(IDC_DEVICE_TEXT);
        ::SetFocus(field);
        PostKey(field, VK_TAB);
        PostStep([&] {
            focusAfterFirstTab = ::GetDlgCtrlID(::GetFocus());
            boxesAfterFirstTab = boxes.calls.size();
            PostKey(::GetFocus(), VK_TAB);
            // Posted from within the first step, after the second Tab, so it sees the focus as it
            // stands once the check and its message are over.
            PostStep([&] { focusAfterSecondTab = ::GetDlgCtrlID(::GetFocus()); });
            End(self, IDCANCEL);
        });
    });
    dialog.DoModal();
    EXPECT_EQ(boxesAfterFirstTab, 0u);
    EXPECT_EQ(focusAfterFirstTab, IDC_DEVICE_KEYPAD);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(focusAfterSecondTab, IDC_DEVICE_KEYPAD) << "the focus stays in the pair";
    // The code the dialog started with; the refused text has not replaced it.
    EXPECT_EQ(dialog.m_fields.m_nDeviceCode, 0xA6);
}

TEST_F(DialogTest, NewSheetNumbersAreProposedAndChecked)
{
    // One typed number for each outcome: 3 is in use, 5 is free, and 256 is one above the largest
    // sheet number, 255. The last two columns are compared only where the message is 0.
    const struct {
        const wchar_t* typed;
        UINT message;  // 0: accepted
        WORD number, insertIndex;
    } cases[] = {
        {L"3", IDS_SHEET_NUMBER_USED, 0, 0},
        {L"5", 0, 5, 3},
        {L"256", IDS_INVALID_ENTRY, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        boxes.calls.clear();
        CSheetEntryDlg dialog(TheEditorApp());
        // The gap at 2 is the lowest free number, so 2 is proposed and the name is formatted from
        // it. A new sheet 5 goes behind 0, 1 and 3, which gives the insert index 3.
        dialog.m_usedNumbers = {0, 1, 3};
        CString proposedNumber, proposedName;
        OnNextModal([&](CDialog& self) {
            proposedNumber = self.GetDlgItemText(IDC_SHEET_NUMBER);
            proposedName = self.GetDlgItemText(IDC_SHEET_NAME);
            self.SetDlgItemText(IDC_SHEET_NUMBER, c.typed);
            Click(self, IDOK);
            // Closes the dialog when the number was refused. After an accepted one the window is
            // gone and the step does nothing.
            End(self, IDCANCEL);
        });
        const INT_PTR result = dialog.DoModal();
        CString format, name;
        format.LoadString(IDS_SHEET_NAME);
        name.Format(format.c_str(), 2);
        EXPECT_EQ(proposedNumber, L"2");
        EXPECT_EQ(proposedName, name);
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(boxes.calls.size(), 1u);
            EXPECT_EQ(boxes.calls[0].stringId, c.message);
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dialog.m_nNumber, c.number);
            EXPECT_EQ(dialog.m_nInsertIndex, c.insertIndex);
            // Still the name made from 2, although 5 was typed: a change of the number does not
            // rewrite the proposed name.
            EXPECT_EQ(dialog.m_strName, name);
        }
    }
}

TEST_F(DialogTest, RenameShowsTheOldNameAndTakesAnEmptyOne)
{
    CSheetEntryDlg dialog(TheEditorApp());
    // Set before DoModal, as the dialog reads the flag and the old name when it is initialised.
    // The flag switches off the number, its keypad button and its label; the name stays open to
    // change.
    dialog.m_bRename = 1;
    dialog.m_strName = L"Pumps";
    CString shown;
    bool numberDisabled = false;
    OnNextModal([&](CDialog& self) {
        shown = self.GetDlgItemText(IDC_SHEET_NAME);
        numberDisabled = !::IsWindowEnabled(self.GetDlgItem(IDC_SHEET_NUMBER)) &&
                         !::IsWindowEnabled(self.GetDlgItem(IDC_SHEET_KEYPAD)) &&
                         !::IsWindowEnabled(self.GetDlgItem(IDC_SHEET_NUMBER_LABEL));
        self.SetDlgItemText(IDC_SHEET_NAME, L"");
        EXPECT_EQ(self.SendMessage(WM_HELP), TRUE) << "F1 is answered";
        Click(self, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, L"Pumps");
    EXPECT_TRUE(numberDisabled);
    // OK writes the emptied field back over Pumps. An empty name is accepted here and shows no
    // invalid-entry dialog that would keep DoModal from returning IDOK.
    EXPECT_EQ(dialog.m_strName, L"");
}

// ---- Keypad ----

// Types into the keypad's display and presses OK; the messages and the
// selected display are looked at after each OK.
struct KeypadRun {
    // IDOK when the keypad took the value, IDCANCEL when it refused it and was closed by the End
    // step.
    INT_PTR result = 0;
    std::vector<UINT> messages;
    // Looked at by the tests after a refusal, where the keypad is still open and the next digit
    // typed should replace the refused text.
    bool textSelected = true;
};

// Whether the edit control has the focus with its whole text selected.
bool HasFocusWithAllSelected(HWND edit)
{
    DWORD start = 0, end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The selection's end is compared with the text length, so an empty display with the focus
    // counts as fully selected too.
    return start == 0 && static_cast<int>(end) == ::GetWindowTextLengthW(edit) && ::GetFocus() == edit;
}

// Runs the keypad once with the given text and returns the outcome. The old text is selected and
// deleted before typing, so the result does not depend on the value the keypad was set up with.
// The caller sets up the keypad; the same object can be run again, as the device test does.
KeypadRun TypeAndOk(CNumericDlg& keypad, CMessageBoxRecorder& boxes, const wchar_t* typed)
{
    KeypadRun run;
    OnNextModal([&](CDialog& self) {
        HWND display = self.GetDlgItem(IDC_KEYPAD_DISPLAY);
        ::SetFocus(display);
        ::SendMessageW(display, EM_SETSEL, 0, -1);
        PostKey(display, VK_DELETE);
        PostChars(display, typed);
        PostClick(self.GetDlgItem(IDOK), WM_LBUTTONDOWN, MAKELPARAM(3, 3));
        // Posted between the click on OK and End: later than the check and its message, but before
        // the keypad is closed.
        PostStep([&, display] { run.textSelected = HasFocusWithAllSelected(display); });
        End(self, IDCANCEL);
    });
    // Drops the messages of earlier runs. It must stand before DoModal, since the recorder fills
    // up during that call.
    boxes.calls.clear();
    run.result = keypad.DoModal();
    for (const MessageBoxCall& call : boxes.calls)
        run.messages.push_back(call.stringId);
    return run;
}

TEST_F(DialogTest, NumberKeypadAcceptsItsRangeOnly)
{
    // The maximum also chooses the minimum: the rows with 10 are counts from 1 to 10, those with
    // 255 sheet numbers from 0 to 255. So 0 is out of range for a count, and 010 is read as
    // decimal 10, not refused for its length or its leading zero.
    const struct {
        const char* name;
        DWORD maximum;
        const wchar_t* typed;
        UINT message;
        DWORD value;
    } cases[] = {
        {"sheet 255", 255, L"255", 0, 255},
        {"sheet 256", 255, L"256", IDS_KEYPAD_OUT_OF_RANGE, 0},
        {"sheet 2A: the letter types though its key is hidden", 255, L"2A", IDS_KEYPAD_BAD_CHARACTER, 0},
        {"count 0", 10, L"0", IDS_KEYPAD_OUT_OF_RANGE, 0},
        {"count 11", 10, L"11", IDS_KEYPAD_OUT_OF_RANGE, 0},
        {"count 010", 10, L"010", 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNumericDlg keypad(TheEditorApp());
        keypad.InitNumber(KEYPAD_DECIMAL, 1, 0, 1, c.maximum == 10 ? 1 : 0, c.maximum, 0);
        // Hides the keys that switch between decimal and hexadecimal, and has to be set after
        // InitNumber and before the keypad is shown. The number then stays decimal, which is why
        // the A of 2A is a bad character.
        keypad.m_logic.m_bRadixKeys = 0;
        const KeypadRun run = TypeAndOk(keypad, boxes, c.typed);
        if (c.message) {
            EXPECT_EQ(run.result, IDCANCEL);
            EXPECT_EQ(run.messages, std::vector<UINT>{c.message});
            EXPECT_TRUE(run.textSelected);
        } else {
            EXPECT_EQ(run.result, IDOK);
            EXPECT_TRUE(run.messages.empty());
            EXPECT_EQ(keypad.m_logic.m_nValue, c.value);
        }
    }
}

TEST_F(DialogTest, NumberKeypadShowsOnlyItsKeys)
{
    CNumericDlg keypad(TheEditorApp());
    keypad.InitNumber(KEYPAD_DECIMAL, 1, 0, 7, 0, 255, 0);
    keypad.m_logic.m_bRadixKeys = 0;
    OnNextModal([&](CDialog& self) {
        // Keys that a whole, unsigned decimal number cannot use, and the device list, which
        // belongs to the device keypad. A and F stand for the letter keys between them.
        for (int id : {IDC_KEY_MINUS, IDC_KEY_POINT, IDC_KEY_DECIMAL, IDC_KEY_HEXADECIMAL, IDC_KEY_A, IDC_KEY_F,
                       IDC_KEYPAD_DEVICE})
            EXPECT_FALSE(Shown(self, id)) << "key " << id;
        EXPECT_TRUE(Shown(self, IDC_KEY_9));
        EXPECT_EQ(self.GetDlgItemText(IDC_KEYPAD_DISPLAY), L"7");
        // The display's own background.
        auto brush = reinterpret_cast<HBRUSH>(self.SendMessage(WM_CTLCOLOREDIT, 0,
                                                               reinterpret_cast<LPARAM>(self.GetDlgItem(IDC_KEYPAD_DISPLAY))));
        EXPECT_EQ(brush, keypad.m_pBkBrush);
        // Needed beside the comparison above: without it, a missing brush and a null answer would
        // be equal and pass.
        EXPECT_TRUE(brush);
        End(self, IDCANCEL);
    });
    keypad.DoModal();
}

TEST_F(DialogTest, RadixKeysRewriteTheNumberAndShowWhichIsPushed)
{
    CNumericDlg keypad(TheEditorApp());
    // Unlike the tests above, this one leaves the radix keys as InitNumber sets them, as it clicks
    // one of them.
    keypad.InitNumber(KEYPAD_DECIMAL, 1, 0, 300, 0, 1000, 0);
    // The keys show the radix by their pushed look, which BM_GETSTATE reports as BST_PUSHED, and
    // not by a check mark, so IsDlgButtonChecked would not tell.
    const auto pushed = [](CDialog& dialog, int id) {
        return (::SendMessageW(dialog.GetDlgItem(id), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    };
    bool decimalFirst = false, hexadecimalAfter = false, selectedAfter = false;
    CString after;
    OnNextModal([&](CDialog& self) {
        decimalFirst = pushed(self, IDC_KEY_DECIMAL) && !pushed(self, IDC_KEY_HEXADECIMAL);
        Click(self, IDC_KEY_HEXADECIMAL);
        // The click is only posted, so the display is read in a step behind it.
        PostStep([&] {
            after = self.GetDlgItemText(IDC_KEYPAD_DISPLAY);
            hexadecimalAfter = pushed(self, IDC_KEY_HEXADECIMAL) && !pushed(self, IDC_KEY_DECIMAL);
            selectedAfter = HasFocusWithAllSelected(self.GetDlgItem(IDC_KEYPAD_DISPLAY));
        });
        End(self, IDCANCEL);
    });
    keypad.DoModal();
    EXPECT_TRUE(decimalFirst);
    // 300 is 1 * 256 + 2 * 16 + 12, hence 12C: the key converts the number and does not reread its
    // digits in the other radix.
    EXPECT_EQ(after, L"12C");
    EXPECT_TRUE(hexadecimalAfter);
    EXPECT_TRUE(selectedAfter);
}

// WD has decimal addresses 0-9999, WH hexadecimal ones; the device list
// offers the common word kinds that are not hidden.
TEST_F(DialogTest, DeviceKeypadFollowsTheChosenKind)
{
    CNumericDlg keypad(TheEditorApp());
    // 20000 lies above WD's last address, 9999, so the keypad must open on the lowered address and
    // not on the one passed in.
    keypad.InitDeviceAddress(14, 0xA6, 20000, 255, 1);
    std::vector<CString> listed;
    CString title, shown, afterB, afterKindChange;
    bool lettersHidden = false, lettersShownAfter = false;
    OnNextModal([&](CDialog& self) {
        title = self.GetWindowText();
        shown = self.GetDlgItemText(IDC_KEYPAD_DISPLAY);
        lettersHidden = !Shown(self, IDC_KEY_A) && !Shown(self, IDC_KEY_F);
        HWND combo = self.GetDlgItem(IDC_KEYPAD_DEVICE);
        for (int i = 0, n = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
            wchar_t text[32] = {};
            ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            listed.push_back(text);
        }
        HWND display = self.GetDlgItem(IDC_KEYPAD_DISPLAY);
        ::SetFocus(display);
        ::SendMessageW(display, EM_SETSEL, 0, -1);
        // The selected address is replaced by the 1. The B is no digit of a decimal address and is
        // dropped as it is typed, so the display holds just 1.
        PostChars(display, L"1B");
        PostStep([&, combo, display] {
            afterB = self.GetDlgItemText(IDC_KEYPAD_DISPLAY);
            // Looked up by its text, so the test does not depend on WH's place in the list.
            const LRESULT wh = ::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(L"WH"));
            ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(wh), 0);
            // CB_SETCURSEL changes the selection without notifying the parent, so the test sends
            // the CBN_SELCHANGE that a user's choice would cause. Without it the keypad would stay
            // on WD.
            self.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KEYPAD_DEVICE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
            lettersShownAfter = Shown(self, IDC_KEY_A) && Shown(self, IDC_KEY_F);
            ::SetFocus(display);
            // The same letter again, now under a kind with hexadecimal addresses: it is appended
            // to the 1 that outlived the change of kind.
            PostChars(display, L"B");
            PostStep([&] { afterKindChange = self.GetDlgItemText(IDC_KEYPAD_DISPLAY); });
            End(self, IDCANCEL);
        });
    });
    keypad.DoModal();
    CString expectedTitle;
    expectedTitle.LoadString(IDS_KEYPAD_DEVICE_TITLE);
    EXPECT_EQ(title, expectedTitle);
    EXPECT_EQ(shown, TheEditorApp().GetPlcInfo().GetAddressText(0xA6, 9999, 255)) << "lowered to the last address";
    EXPECT_TRUE(lettersHidden);
    EXPECT_EQ(listed, (std::vector<CString>{L"WD", L"WH", L"WL"}));
    EXPECT_EQ(afterB, L"1");
    EXPECT_TRUE(lettersShownAfter);
    EXPECT_EQ(afterKindChange, L"1B");
    // 0xA7 is the code of WH, so the choice made in the list has reached the keypad's result.
    EXPECT_EQ(keypad.m_logic.m_nDeviceCode, 0xA7);
}

// A run of five words has to fit below the last address: from 9995 it covers 9995 to 9999, from
// 9996 it would need 10000. The start address 9996 exists on its own, so the refusal comes from
// the length of the run.
TEST_F(DialogTest, DeviceKeypadRefusesARunPastTheKindsEnd)
{
    CNumericDlg keypad(TheEditorApp());
    keypad.InitDeviceAddress(14, 0xA6, 0, 255, 5);
    const KeypadRun past = TypeAndOk(keypad, boxes, L"9996");
    EXPECT_EQ(past.messages, std::vector<UINT>{IDS_KEYPAD_PAST_DEVICE_END});
    EXPECT_TRUE(past.textSelected);
    // The same object is shown a second time without being initialised again; the refusal before
    // must not have changed its limits.
    const KeypadRun fits = TypeAndOk(keypad, boxes, L"9995");
    EXPECT_EQ(fits.result, IDOK);
    EXPECT_EQ(keypad.m_logic.m_nValue, 9995u);
}

// PLC information of one common word kind WD (0xA6) with decimal addresses.
class COneKindApp : public IMemoryEditorApp {
public:
    // Both ends belong to the kind: 100 and 999 make 900 addresses. The tests pick them to reach
    // limits that the loaded PLC information does not have.
    COneKindApp(DWORD first, DWORD last)
    {
        wordbank::DeviceKindEntry kind;
        kind.code = 0xA6;
        kind.name = L"WD";
        kind.dataType = 2;
        kind.firstAddress = first;
        kind.lastAddress = last;
        kind.digits = 5;
        kind.addressBytes = 4;
        kind.flags = KIND_COMMON;
        m_plcInfo.plcType = 24;
        // The list holds this one entry, so 0xA6 is the only code that can be found in it.
        m_plcInfo.deviceKinds = {kind};
    }
    // Hands out a reference to the member, so the app has to outlive a dialog built on it. The
    // tests declare the app first, which destroys it last.
    const wordbank::CPlcInfo& GetPlcInfo() const override { return m_plcInfo; }
    CString GetHelpPath() const override { return L""; }
    BOOL IsHtmlHelp() const override { return FALSE; }

private:
    wordbank::CPlcInfo m_plcInfo;
};

TEST_F(DialogTest, DeviceKeypadRaisesAnAddressBelowTheKindsFirst)
{
    COneKindApp app(100, 999);
    CNumericDlg keypad(app);
    // 5 lies below the first address, 100, and is raised to it on opening. OK is then pressed with
    // nothing typed, so the value returned is the raised one.
    keypad.InitDeviceAddress(14, 0xA6, 5, 255, 1);
    CString shown;
    OnNextModal([&](CDialog& self) {
        shown = self.GetDlgItemText(IDC_KEYPAD_DISPLAY);
        Click(self, IDOK);
    });
    EXPECT_EQ(keypad.DoModal(), IDOK);
    EXPECT_EQ(shown, app.GetPlcInfo().GetAddressText(0xA6, 100, 255));
    EXPECT_EQ(keypad.m_logic.m_nValue, 100u);
}

// A device with more words left than a count can hold: the count keypad
// stops at 65535.
TEST_F(DialogTest, CountKeypadStopsAtTheLargestCount)
{
    // 0 to 99999 are 100000 words, more than 65535, so here the size of a count sets the limit and
    // not the end of the device.
    COneKindApp app(0, 99999);
    CDeviceEntryDlg dialog(app);
    DWORD maximum = 0;
    std::vector<UINT> messages;
    OnNextModal([&](CDialog& self) {
        // Armed inside the outer hook: the first hook is used up by the entry dialog, and this one
        // takes the keypad which the click below opens.
        OnNextModal([&](CDialog& keypadDialog) {
            // Holds because the one dialog that can open next is the count keypad, a CNumericDlg;
            // the cast gives access to its limits.
            auto& keypad = static_cast<CNumericDlg&>(keypadDialog);
            maximum = keypad.m_logic.m_nMax;
            HWND display = keypad.GetDlgItem(IDC_KEYPAD_DISPLAY);
            ::SetFocus(display);
            ::SendMessageW(display, EM_SETSEL, 0, -1);
            // One more than the maximum. It replaces the selected text, so the number checked is
            // 65536 and not digits added to the old count.
            PostChars(display, L"65536");
            Click(keypad, IDOK);
            End(keypad, IDCANCEL);
        });
        Click(self, IDC_COUNT_KEYPAD);
        End(self, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(maximum, 65535u);
    for (const MessageBoxCall& call : boxes.calls)
        messages.push_back(call.stringId);
    EXPECT_EQ(messages, std::vector<UINT>{IDS_KEYPAD_OUT_OF_RANGE});
    // The keypad was cancelled after its refusal, so the dialog keeps the count it started with.
    EXPECT_EQ(dialog.m_fields.m_nCount, 1);
}

}  // namespace
