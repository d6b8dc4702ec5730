// What the on-screen keypad does to its number or device address, without
// its window: the text it shows, the checks of OK, the editing keys on a
// text with caret and selection, which keys are shown and which typed
// characters become key clicks.
//
// The keypad dialog (CNumericDlg) holds a CKeypadLogic and calls
//   InitNumber / InitDeviceAddress / InitText    from its callers' set-up
//   Keys, DeviceDigits                           at start, after a radix
//                                                switch and a device change
//   DeviceComboEntries                           to fill the device list
//   PressKey                                     for every key click
//   SwitchRadix                                  for keys 1319 and 1320
//   CheckEntry                                   on OK (0, or the message)
//   KeyOfChar                                    for WM_CHAR of its display
// and reads m_nValue, m_nDeviceCode and m_nBit after OK.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "wordbank/plcform/editor_plc_info.h"

// Number kinds; larger kinds are device usages (5 to 14, 100, 101).
constexpr int KEYPAD_DECIMAL = 0;
constexpr int KEYPAD_HEXADECIMAL = 1;
constexpr int KEYPAD_BCD = 2;
constexpr int KEYPAD_OCTAL = 3;
constexpr int KEYPAD_FREE_TEXT = 4;

// Characters the display takes from the keyboard.
constexpr int DIGITS_DECIMAL = 0;
constexpr int DIGITS_HEXADECIMAL = 1;
constexpr int DIGITS_OCTAL = 2;

// The display's text with its selection; start == end is the caret.
struct KeypadEdit {
    CString text;
    int start = 0;
    int end = 0;
};

// Which keys are shown.
struct KeypadKeys {
    bool deviceList = false;
    bool keys8And9 = true;
    bool keysAToF = true;
    bool point = false;
    bool switchKeys = false;
    bool decimalPushed = false;       // 1319
    bool hexadecimalPushed = false;   // 1320
    bool minus = false;
};

// Digit keys and keyboard digits of a device entry, by its device.
struct DeviceDigits {
    bool keys8And9 = true;
    bool keysAToF = false;
    int digitMode = DIGITS_DECIMAL;
};

struct DeviceComboEntry {
    CString name;
    BYTE code = 0;
};

class CKeypadLogic {
public:
    explicit CKeypadLogic(const wordbank::CPlcInfo& plcInfo) : m_plcInfo(plcInfo) {}

    void InitNumber(int kind, int is32Bit, int valueType, DWORD value, DWORD minValue, DWORD maxValue, int decimals);
    void InitDeviceAddress(int usage, BYTE deviceCode, DWORD address, BYTE bit, DWORD wordCount);
    void InitText(int kind, int is32Bit, int valueType, const CString& text, DWORD minValue, DWORD maxValue,
                  int decimals);

    bool IsDeviceUsage() const { return m_nKind > KEYPAD_FREE_TEXT; }

    // m_strText from m_nValue (number kinds 0 to 3), upper-cased, with the
    // decimal point placed.
    void FormatNumberText();
    // 0 valid (m_nValue set), 1 bad character, 2 out of range (m_nValue set
    // all the same).
    int ValidateNumber();
    // OK: 0 accepted, else the message to show (20032 to 20035).
    UINT CheckEntry();

    KeypadKeys Keys() const;
    DeviceDigits DigitsOfDevice() const;
    std::vector<DeviceComboEntry> DeviceComboEntries() const;

    // A click of key `id` (1300 to 1317, 1321, 1322, 1324) on the display's
    // text; m_strText follows. Keys that do nothing in this kind leave the
    // edit as it was.
    void PressKey(UINT id, KeypadEdit& edit);
    // Decimal (1319) from kind 1 or hexadecimal (1320) from kind 0: takes
    // the text in, changes the kind and writes the number in the new radix.
    void SwitchRadix(UINT id);

    // The key a typed character clicks in a digit mode, or 0 (dropped).
    static UINT KeyOfChar(wchar_t c, int digitMode);

    int m_nKind = 0;
    int m_nDecimals = 0;
    int m_bRadixKeys = 1;
    int m_b32Bit = 1;
    int m_nValueType = 0;
    CString m_strText;
    BYTE m_nDeviceCode = 0;
    DWORD m_nValue = 0;
    BYTE m_nBit = 0xFF;
    DWORD m_nWordCount = 0;
    DWORD m_nMin = 0;
    DWORD m_nMax = 0;

private:
    void SetNumberKind(int kind, int is32Bit, int valueType, DWORD minValue, DWORD maxValue, int decimals);
    // The value type of a number kind's text and check.
    int TextType() const;
    bool InRange(DWORD value) const;
    void Minus(KeypadEdit& edit) const;

    const wordbank::CPlcInfo& m_plcInfo;
};
