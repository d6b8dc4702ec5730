// The keypad's number and device logic, as tables.
#include "wordbank/sheet/keypad_logic.h"

#include <gtest/gtest.h>

#include "tests/wordbank/plcform/editor_plc_fixture.h"
#include "wordbank/resource.h"

namespace {

// Drives the keypad logic without its dialog: a test initialises the pad for a number or a device
// address, puts a text in place as if typed, and checks the message, the value or the edited text.
// The pad is built on the device table before SetUp fills it and still sees the kinds, so the
// table must be declared ahead of the pad and outlive it. Initialising again replaces kind, limits
// and text, which lets one pad serve a whole table of cases.
class Keypad : public testing::Test {
protected:
    void SetUp() override { FillDisplayKinds(info); }

    wordbank::CPlcInfo info;
    CKeypadLogic pad{info};
};

TEST_F(Keypad, SheetNumberAndCountEntries)
{
    struct Case {
        DWORD max;
        const wchar_t* text;
        UINT message;
        DWORD value;
    };
    const Case cases[] = {
        {255, L"255", 0, 255},
        {255, L"0", 0, 0},
        {255, L"256", IDS_KEYPAD_OUT_OF_RANGE, 0},
        {255, L"2A", IDS_KEYPAD_BAD_CHARACTER, 0},
        {255, L"", IDS_KEYPAD_BAD_CHARACTER, 0},
        {10, L"010", 0, 10},
        {10, L"11", IDS_KEYPAD_OUT_OF_RANGE, 0},
        {10, L"0", IDS_KEYPAD_OUT_OF_RANGE, 0},
    };
    for (const Case& c : cases) {
        // The limit of 10 plays the word count, whose minimum is 1, so "0" is out of range there
        // but valid as a sheet number.
        pad.InitNumber(KEYPAD_DECIMAL, 1, 0, 1, c.max == 10 ? 1 : 0, c.max, 0);
        // Has to follow InitNumber, after which the switch keys are otherwise on, as the radix
        // switch test shows. The check of switchKeys below relies on it.
        pad.m_bRadixKeys = 0;
        pad.m_strText = c.text;
        EXPECT_EQ(c.message, pad.CheckEntry()) << testing::PrintToString(std::wstring(c.text)) << " max " << c.max;
        if (c.message == 0) {
            EXPECT_EQ(c.value, pad.m_nValue);
        }
    }
    const KeypadKeys keys = pad.Keys();
    EXPECT_FALSE(keys.keysAToF);
    EXPECT_FALSE(keys.minus);
    EXPECT_FALSE(keys.point);
    EXPECT_FALSE(keys.switchKeys);
    EXPECT_FALSE(keys.deviceList);
    EXPECT_EQ(IDC_KEY_A, CKeypadLogic::KeyOfChar(L'A', DIGITS_HEXADECIMAL)) << "a number entry types letters";
}

TEST_F(Keypad, NumberTextsByKind)
{
    struct Case {
        int kind;
        int is32Bit;
        int valueType;
        DWORD value;
        int decimals;
        const wchar_t* text;
    };
    // BCD shows each four-bit digit as it stands, so 0x0012 gives "12", while octal converts 8 to
    // "10". Decimals just place the point: 1250 with two gives "12.50", and 5 needs zeros in front
    // to become "0.05".
    const Case cases[] = {
        {KEYPAD_DECIMAL, 1, 0, 1234, 0, L"1234"},
        {KEYPAD_DECIMAL, 1, 1, 0xFFFFFFFF, 0, L"-1"},
        {KEYPAD_HEXADECIMAL, 1, 0, 0xabc, 0, L"ABC"},
        {KEYPAD_BCD, 0, 0, 0x0012, 0, L"12"},
        {KEYPAD_OCTAL, 0, 0, 8, 0, L"10"},
        {KEYPAD_DECIMAL, 1, 0, 1250, 2, L"12.50"},
        {KEYPAD_DECIMAL, 1, 0, 5, 2, L"0.05"},
        {KEYPAD_DECIMAL, 1, 0, 50, 2, L"0.50"},
    };
    for (const Case& c : cases) {
        // Signed numbers compare signed: the whole 32-bit range.
        const DWORD min = c.valueType == 1 ? 0x80000000u : 0, max = c.valueType == 1 ? 0x7FFFFFFFu : 0xFFFFFFFFu;
        pad.InitNumber(c.kind, c.is32Bit, c.valueType, c.value, min, max, c.decimals);
        EXPECT_EQ(std::wstring(c.text), std::wstring(pad.m_strText)) << "kind " << c.kind << " value " << c.value;
        // Validation parses the text back into m_nValue, so formatting and parsing have to agree
        // for each kind, including the sign and the decimal point.
        EXPECT_EQ(0, pad.ValidateNumber()) << "kind " << c.kind << " value " << c.value;
        EXPECT_EQ(c.value, pad.m_nValue) << "the text reads back, kind " << c.kind;
    }
}

TEST_F(Keypad, TextInitialisationReadsTheNumber)
{
    pad.InitText(KEYPAD_HEXADECIMAL, 0, 0, L"ff", 0, 0xFFFF, 0);
    EXPECT_EQ(L"FF", std::wstring(pad.m_strText));
    EXPECT_EQ(0xFFu, pad.m_nValue);
}

TEST_F(Keypad, RangesBySignMode)
{
    struct Case {
        int valueType;
        int is32Bit;
        DWORD min;
        DWORD max;
        const wchar_t* text;
        int result;
    };
    // Value type 1 takes limits in two's complement, type 2 as a sign bit 0x8000 plus magnitude.
    // 0x8003 to 0x8001 is thus -3 to -1: -2 fits and 0 is above the maximum, although as plain
    // numbers the limits run backwards. Result 2 means out of range.
    const Case cases[] = {
        {1, 0, static_cast<DWORD>(-10), 10, L"-10", 0},
        {1, 0, static_cast<DWORD>(-10), 10, L"-11", 2},
        {1, 1, static_cast<DWORD>(-10), 10, L"11", 2},
        {2, 0, 0x8000 | 10, 10, L"-10", 0},
        {2, 0, 0x8000 | 10, 10, L"-11", 2},
        {2, 0, 0x8000 | 10, 10, L"5", 0},
        {2, 0, 0x8000 | 3, 0x8000 | 1, L"-2", 0},
        {2, 0, 0x8000 | 3, 0x8000 | 1, L"0", 2},
        {0, 1, 5, 10, L"4", 2},
    };
    for (const Case& c : cases) {
        pad.InitNumber(KEYPAD_DECIMAL, c.is32Bit, c.valueType, 0, c.min, c.max, 0);
        pad.m_strText = c.text;
        EXPECT_EQ(c.result, pad.ValidateNumber()) << testing::PrintToString(std::wstring(c.text))
                                                  << " type " << c.valueType;
    }
}

TEST_F(Keypad, EditingKeysOnCaretAndSelection)
{
    struct Case {
        const wchar_t* text;
        int start;
        int end;
        UINT key;
        const wchar_t* after;
        int caret;
    };
    // A selection is replaced or deleted as a whole, even when its start lies after its end: 2 to
    // 0 in "123" leaves "3" with the caret at 0. A caret of 9 in "12" is pulled back to the end
    // before the digit goes in. The letter A is inserted even in a decimal entry; CheckEntry is
    // what rejects it later.
    const Case cases[] = {
        {L"12", 1, 1, IDC_KEY_0 + 5, L"152", 2},
        {L"12", 0, 2, IDC_KEY_0 + 7, L"7", 1},
        {L"123", 1, 2, IDC_KEY_A, L"1A3", 2},
        {L"12", 0, 0, IDC_KEY_BACKSPACE, L"12", 0},
        {L"", 0, 0, IDC_KEY_BACKSPACE, L"", 0},
        {L"12", 2, 2, IDC_KEY_BACKSPACE, L"1", 1},
        {L"123", 2, 0, IDC_KEY_BACKSPACE, L"3", 0},
        {L"12", 2, 2, IDC_KEY_DELETE, L"12", 2},
        {L"12", 0, 0, IDC_KEY_DELETE, L"2", 0},
        {L"123", 1, 3, IDC_KEY_DELETE, L"1", 1},
        {L"123", 1, 1, IDC_KEY_CLEAR, L"", 0},
        {L"12", 9, 9, IDC_KEY_0 + 3, L"123", 3},
        {L"12", 1, 1, IDC_KEY_POINT, L"12", 1},
    };
    pad.InitNumber(KEYPAD_DECIMAL, 1, 0, 0, 0, 100, 0);
    for (const Case& c : cases) {
        KeypadEdit edit{c.text, c.start, c.end};
        pad.PressKey(c.key, edit);
        const std::string what = testing::PrintToString(std::wstring(c.text)) + " key " + std::to_string(c.key);
        EXPECT_EQ(std::wstring(c.after), std::wstring(edit.text)) << what;
        EXPECT_EQ(c.caret, edit.start) << what;
        EXPECT_EQ(c.caret, edit.end) << what;
        // The pad's own text must follow the edit field, because validation reads the pad's copy.
        EXPECT_EQ(std::wstring(edit.text), std::wstring(pad.m_strText)) << what;
    }
}

TEST_F(Keypad, MinusAndPointByKind)
{
    // The minimum of 0 does not stop the sign from being typed; limits are applied when the entry
    // is validated. Minus toggles a sign at the front and moves the caret along with its digit,
    // from 1 to 2 and back.
    pad.InitNumber(KEYPAD_DECIMAL, 1, 1, 5, 0, 100, 0);
    KeypadEdit edit{L"5", 1, 1};
    pad.PressKey(IDC_KEY_MINUS, edit);
    EXPECT_EQ(L"-5", std::wstring(edit.text));
    EXPECT_EQ(2, edit.start);
    pad.PressKey(IDC_KEY_MINUS, edit);
    EXPECT_EQ(L"5", std::wstring(edit.text));
    EXPECT_EQ(1, edit.start);
    edit = {L"", 0, 0};
    pad.PressKey(IDC_KEY_MINUS, edit);
    EXPECT_EQ(L"-", std::wstring(edit.text));

    pad.InitNumber(KEYPAD_DECIMAL, 1, 0, 5, 0, 100, 0);
    edit = {L"5", 1, 1};
    pad.PressKey(IDC_KEY_MINUS, edit);
    EXPECT_EQ(L"5", std::wstring(edit.text)) << "an unsigned number has no sign";

    pad.InitNumber(KEYPAD_FREE_TEXT, 1, 0, 0, 0, 100, 0);
    edit = {L"12", 1, 1};
    pad.PressKey(IDC_KEY_POINT, edit);
    EXPECT_EQ(L"1.2", std::wstring(edit.text));
    EXPECT_TRUE(pad.Keys().point);
}

TEST_F(Keypad, RadixSwitchRewritesTheNumber)
{
    pad.InitNumber(KEYPAD_DECIMAL, 1, 0, 255, 0, 1000, 0);
    KeypadKeys keys = pad.Keys();
    EXPECT_TRUE(keys.switchKeys);
    EXPECT_TRUE(keys.decimalPushed);
    // The switch must convert the edited text, not the initial 255: 300 is 1 * 256 + 2 * 16 + 12,
    // so "12C".
    pad.m_strText = L"300";
    pad.SwitchRadix(IDC_KEY_HEXADECIMAL);
    EXPECT_EQ(KEYPAD_HEXADECIMAL, pad.m_nKind);
    EXPECT_EQ(L"12C", std::wstring(pad.m_strText));
    EXPECT_TRUE(pad.Keys().keysAToF);
    pad.SwitchRadix(IDC_KEY_HEXADECIMAL);
    EXPECT_EQ(L"12C", std::wstring(pad.m_strText)) << "already hexadecimal";
    // Unreadable text cannot be converted, so the value stored by the first switch, 300, is
    // written out instead.
    pad.m_strText = L"XYZ";
    pad.SwitchRadix(IDC_KEY_DECIMAL);
    EXPECT_EQ(L"300", std::wstring(pad.m_strText)) << "a bad text keeps the number it had";
}

TEST_F(Keypad, DeviceEntryKeysAndList)
{
    pad.InitDeviceAddress(14, 0xA6, 5, 255, 3);
    // The address is padded with zeros to the digits of its kind.
    EXPECT_EQ(L"0005", std::wstring(pad.m_strText));
    KeypadKeys keys = pad.Keys();
    EXPECT_TRUE(keys.deviceList);
    EXPECT_FALSE(keys.keysAToF);
    EXPECT_FALSE(keys.minus);
    EXPECT_EQ(DIGITS_DECIMAL, pad.DigitsOfDevice().digitMode);
    EXPECT_EQ(0u, CKeypadLogic::KeyOfChar(L'B', pad.DigitsOfDevice().digitMode)) << "B is dropped";

    const std::vector<DeviceComboEntry> entries = pad.DeviceComboEntries();
    ASSERT_EQ(2u, entries.size()) << "only the visible common word kinds";
    EXPECT_EQ(L"WD", std::wstring(entries[0].name));
    EXPECT_EQ(0xA7, entries[1].code);

    // Changing the code alone is enough: the keys and the digit mode are worked out from the
    // current kind at each call, and WH is hexadecimal.
    pad.m_nDeviceCode = 0xA7;
    EXPECT_TRUE(pad.Keys().keysAToF);
    EXPECT_EQ(DIGITS_HEXADECIMAL, pad.DigitsOfDevice().digitMode);
    EXPECT_EQ(IDC_KEY_A + 1, CKeypadLogic::KeyOfChar(L'b', DIGITS_HEXADECIMAL));

    struct Case {
        BYTE code;
        const wchar_t* text;
        DWORD count;
        UINT message;
    };
    // The last word counts, not just the first: 9998 with two words ends at 9999 and fits, while
    // 9999 with two would need 10000. "12G" fails earlier, as it is no decimal address.
    const Case cases[] = {
        {0xA6, L"9998", 2, 0},
        {0xA6, L"9999", 2, IDS_KEYPAD_PAST_DEVICE_END},
        {0xA6, L"12G", 1, IDS_KEYPAD_BAD_ADDRESS},
        {0xA7, L"FFF", 1, 0},
    };
    for (const Case& c : cases) {
        pad.InitDeviceAddress(14, c.code, 0, 255, c.count);
        pad.m_strText = c.text;
        EXPECT_EQ(c.message, pad.CheckEntry()) << testing::PrintToString(std::wstring(c.text));
    }
}

TEST_F(Keypad, CallersAddressIsBroughtIntoTheKind)
{
    // An address below the kind is raised to its first, 5 to 100, and one above is lowered to its
    // last, 20000 to 9999, so the pad opens on a valid entry.
    info.deviceKinds[0].firstAddress = 100;
    pad.InitDeviceAddress(14, 0xA6, 5, 255, 1);
    EXPECT_EQ(100u, pad.m_nValue);
    EXPECT_EQ(L"0100", std::wstring(pad.m_strText));
    pad.InitDeviceAddress(14, 0xA6, 20000, 255, 1);
    EXPECT_EQ(9999u, pad.m_nValue);
}

TEST(KeypadKeyboard, CharactersByDigitMode)
{
    struct Case {
        wchar_t c;
        int mode;
        UINT key;
    };
    // Key 0 means the character is dropped: 8 is no octal digit, f is no decimal one, and x fits
    // no mode. Letters map to the same key in either case.
    const Case cases[] = {
        {L'7', DIGITS_OCTAL, IDC_KEY_0 + 7}, {L'8', DIGITS_OCTAL, 0},        {L'9', DIGITS_DECIMAL, IDC_KEY_0 + 9},
        {L'f', DIGITS_DECIMAL, 0},           {L'F', DIGITS_HEXADECIMAL, IDC_KEY_F},
        {L'-', DIGITS_OCTAL, IDC_KEY_MINUS}, {L'.', DIGITS_DECIMAL, IDC_KEY_POINT},
        {L'\b', DIGITS_DECIMAL, IDC_KEY_BACKSPACE}, {L'x', DIGITS_HEXADECIMAL, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, CKeypadLogic::KeyOfChar(c.c, c.mode)) << int(c.c) << " mode " << c.mode;
}

}  // namespace
