/*
 * Edits the number or device address on a keypad display, checks it, and decides which keys and
 * devices are offered. An Init method stores the kind, which steers the rest: kinds 0 to 4 go
 * through the number text and range checks, larger ones through the address parser of the PLC
 * information. PressKey changes the display's text and copies it to m_strText. The number in
 * m_nValue follows only when CheckEntry, ValidateNumber or SwitchRadix reads that text back, so it
 * can lag behind the keys.
 */
#include "wordbank/sheet/keypad_logic.h"

#include <cstdint>
#include <initializer_list>

#include "core/value_text.h"
#include "wordbank/resource.h"

namespace {

bool IsUsage(int usage, std::initializer_list<int> usages)
{
    for (int u : usages)
        if (u == usage)
            return true;
    return false;
}

// Usages whose device texts carry a bit.
bool TakesBit(int usage) { return IsUsage(usage, {8, 10, 12, 100}); }

// Sign-and-magnitude order: a negative number lies below every
// non-negative one; two negative numbers compare by magnitude in reverse.
bool SignMagnitudeLess(DWORD a, DWORD b, DWORD signBit)
{
    const bool negativeA = a & signBit, negativeB = b & signBit;
    const DWORD magnitudeA = a & (signBit - 1), magnitudeB = b & (signBit - 1);
    if (negativeA != negativeB)
        return negativeA;
    // In 16 bits 0x8005 (-5) lies below 0x8003 (-3), because its magnitude 5 is the larger one.
    return negativeA ? magnitudeA > magnitudeB : magnitudeA < magnitudeB;
}

// A bare caret inserts and an empty `with` deletes; either way the caret ends up behind the new
// text. Offsets must be in order and within the text, since they are cast to size_t.
void ReplaceSelection(KeypadEdit& edit, const CString& with)
{
    edit.text.replace(static_cast<size_t>(edit.start), static_cast<size_t>(edit.end - edit.start), with);
    edit.start = edit.end = edit.start + with.GetLength();
}

// Brings the selection inside the text and into order, so that ReplaceSelection gets no negative
// length.
void Normalise(KeypadEdit& edit)
{
    const int length = edit.text.GetLength();
    auto clamp = [length](int x) { return x < 0 ? 0 : x > length ? length : x; };
    edit.start = clamp(edit.start);
    edit.end = clamp(edit.end);
    if (edit.start > edit.end) {
        const int t = edit.start;
        edit.start = edit.end;
        edit.end = t;
    }
}

}  // namespace

void CKeypadLogic::SetNumberKind(int kind, int is32Bit, int valueType, DWORD minValue, DWORD maxValue, int decimals)
{
    m_nKind = kind;
    m_b32Bit = is32Bit;
    m_nValueType = valueType;
    m_nMin = minValue;
    m_nMax = maxValue;
    m_nDecimals = decimals;
}

// The kind and decimals must be stored before the text is formatted from them. The value is not
// compared with its limits here; that waits for ValidateNumber.
void CKeypadLogic::InitNumber(int kind, int is32Bit, int valueType, DWORD value, DWORD minValue, DWORD maxValue,
                             int decimals)
{
    SetNumberKind(kind, is32Bit, valueType, minValue, maxValue, decimals);
    m_nValue = value;
    FormatNumberText();
}

void CKeypadLogic::InitDeviceAddress(int usage, BYTE deviceCode, DWORD address, BYTE bit, DWORD wordCount)
{
    m_nKind = usage;
    m_nDeviceCode = deviceCode;
    // Other usages keep the stored bit, 0xFF unless something has set it, and the address text
    // below is made with it.
    if (TakesBit(usage))
        m_nBit = bit;
    const DWORD first = m_plcInfo.GetMinAddress(deviceCode);
    const DWORD last = m_plcInfo.GetMaxAddress(deviceCode);
    if (address < first)
        address = first;
    else if (address > last)
        address = last;
    m_nValue = address;
    m_strText = m_plcInfo.GetAddressText(deviceCode, address, m_nBit);
    m_nWordCount = wordCount;
}

void CKeypadLogic::InitText(int kind, int is32Bit, int valueType, const CString& text, DWORD minValue,
                           DWORD maxValue, int decimals)
{
    SetNumberKind(kind, is32Bit, valueType, minValue, maxValue, decimals);
    m_strText = text;
    m_strText.MakeUpper();
    // The result is dropped: a text that fails stays on display, and a bad character leaves
    // m_nValue as it was.
    ValidateNumber();
}

// Only the decimal kind follows the caller's value type; the other radixes have a fixed type of
// their own, and free text uses 0.
int CKeypadLogic::TextType() const
{
    switch (m_nKind) {
    case KEYPAD_DECIMAL: return m_nValueType;
    case KEYPAD_HEXADECIMAL: return 3;
    case KEYPAD_BCD: return 5;
    case KEYPAD_OCTAL: return 4;
    default: return 0;
    }
}

void CKeypadLogic::FormatNumberText()
{
    if (m_nKind >= KEYPAD_DECIMAL && m_nKind <= KEYPAD_OCTAL) {
        wchar_t buffer[20];
        m_strText = ValueToText(m_nValue, m_b32Bit, buffer, 20, TextType());
    }
    m_strText.MakeUpper();
    const int d = m_nDecimals;
    if (d <= 0)
        return;
    // The digits are padded with zeros when there are too few: with two decimals, 5 becomes 0.05
    // and 1234 becomes 12.34.
    const int length = m_strText.GetLength();
    if (length <= d)
        m_strText = CString(L"0.") + CString(static_cast<size_t>(d - length), L'0') + m_strText;
    else
        m_strText.insert(static_cast<size_t>(length - d), 1, L'.');
}

bool CKeypadLogic::InRange(DWORD value) const
{
    const bool typed = m_nKind == KEYPAD_DECIMAL || m_nKind == KEYPAD_HEXADECIMAL;
    // The limits are held as DWORD bit patterns, so signed ones must be cast back before
    // comparing. In 16 bits, limits 0xFFF6 (-10) and 10 accept 0xFFFB (-5), which an unsigned
    // comparison would refuse.
    if (typed && m_nValueType == 1) {
        if (m_b32Bit) {
            const std::int32_t v = static_cast<std::int32_t>(value);
            return static_cast<std::int32_t>(m_nMin) <= v && v <= static_cast<std::int32_t>(m_nMax);
        }
        const std::int16_t v = static_cast<std::int16_t>(value);
        return static_cast<std::int16_t>(m_nMin) <= v && v <= static_cast<std::int16_t>(m_nMax);
    }
    if (typed && m_nValueType == 2) {
        const DWORD signBit = m_b32Bit ? 0x80000000u : 0x8000u;
        return !SignMagnitudeLess(value, m_nMin, signBit) && !SignMagnitudeLess(m_nMax, value, signBit);
    }
    return m_nMin <= value && value <= m_nMax;
}

int CKeypadLogic::ValidateNumber()
{
    // The point is shifted in a copy, so m_strText keeps the text as shown.
    CString text = m_strText;
    if (m_nDecimals > 0)
        text = ShiftDecimalPoint(text, static_cast<unsigned>(m_nDecimals));
    const int type = TextType();
    if (m_nKind != KEYPAD_FREE_TEXT) {
        const int check = CheckValueText(text.c_str(), m_b32Bit, type);
        if (check != 0)
            return check;
    }
    // Stored before the range test, so SwitchRadix can still rewrite a number that is out of
    // range.
    m_nValue = static_cast<DWORD>(TextToValue(text.c_str(), m_b32Bit, type));
    return InRange(m_nValue) ? 0 : 2;
}

UINT CKeypadLogic::CheckEntry()
{
    if (!IsDeviceUsage()) {
        switch (ValidateNumber()) {
        case 0: return 0;
        case 1: return IDS_KEYPAD_BAD_CHARACTER;
        default: return IDS_KEYPAD_OUT_OF_RANGE;
        }
    }
    // The parser works on the members themselves, and the checks below judge the address and bit
    // it leaves there.
    if (m_plcInfo.ParseAddress(m_strText, m_nDeviceCode, m_nValue, m_nBit) != 0)
        return IDS_KEYPAD_BAD_ADDRESS;
    // The word count is converted first, because the range is measured in the device's address
    // units.
    if (!m_plcInfo.IsAddressRangeValid(m_nDeviceCode, m_nValue,
                                       m_plcInfo.WordsToAddressUnits(m_nDeviceCode, m_nWordCount)))
        return IDS_KEYPAD_PAST_DEVICE_END;
    // For these usages a device code below 0x80 must come without a bit, that is with 0xFF.
    if (IsUsage(m_nKind, {5, 8, 10, 100}) && m_nDeviceCode < 0x80 && m_nBit != 0xFF)
        return IDS_KEYPAD_BAD_ADDRESS;
    // Usage 12 needs a bit, and only 0 to 3 will do.
    if (m_nKind == 12 && (m_nBit == 0xFF || m_nBit > 3))
        return IDS_KEYPAD_BAD_ADDRESS;
    return 0;
}

KeypadKeys CKeypadLogic::Keys() const
{
    KeypadKeys keys;
    keys.deviceList = IsDeviceUsage();
    keys.keys8And9 = m_nKind != KEYPAD_OCTAL;
    keys.keysAToF = m_nKind != KEYPAD_DECIMAL && m_nKind != KEYPAD_BCD;
    keys.point = m_nKind == KEYPAD_FREE_TEXT || m_nDecimals != 0;
    keys.switchKeys = m_bRadixKeys && (m_nKind == KEYPAD_DECIMAL || m_nKind == KEYPAD_HEXADECIMAL);
    keys.decimalPushed = m_nKind == KEYPAD_DECIMAL;
    keys.hexadecimalPushed = m_nKind == KEYPAD_HEXADECIMAL;
    if (m_nKind == KEYPAD_DECIMAL) {
        keys.minus = m_nValueType != 0;
    } else if (IsDeviceUsage()) {
        const BYTE notation = m_plcInfo.GetNotation(m_nDeviceCode);
        keys.minus = notation == 7 || notation == 8 || IsUsage(m_nKind, {5, 8, 10, 12, 100});
    }
    // Device usages match none of the number kinds tested above, which would leave 8, 9 and A to F
    // all shown; the digits of the current device replace those answers.
    if (IsDeviceUsage()) {
        const DeviceDigits digits = DigitsOfDevice();
        keys.keys8And9 = digits.keys8And9;
        keys.keysAToF = digits.keysAToF;
    }
    return keys;
}

DeviceDigits CKeypadLogic::DigitsOfDevice() const
{
    DeviceDigits digits;
    const int flag = m_nKind == 10 ? 1 : 0;
    // The order decides: a device that passes both tests gets hexadecimal digits, and one that
    // passes neither is left with 0 to 7.
    if (m_plcInfo.UsesHexDigits(m_nDeviceCode, flag)) {
        digits.keys8And9 = true;
        digits.keysAToF = true;
        digits.digitMode = DIGITS_HEXADECIMAL;
    } else if (m_plcInfo.IsDeviceSelectable(m_nDeviceCode, flag)) {
        digits.keys8And9 = true;
        digits.digitMode = DIGITS_DECIMAL;
    } else {
        digits.keys8And9 = false;
        digits.digitMode = DIGITS_OCTAL;
    }
    return digits;
}

std::vector<DeviceComboEntry> CKeypadLogic::DeviceComboEntries() const
{
    std::vector<DeviceComboEntry> entries;
    const int usage = m_nKind;
    for (int i = 0;; ++i) {
        const BYTE code = m_plcInfo.GetDeviceCodeAt(i);
        // Code 255 marks the end of the device list and is the loop's only way out.
        if (code == 255)
            break;
        if (m_plcInfo.IsHiddenDevice(code) && !IsUsage(usage, {100, 101}))
            continue;
        bool listed = false;
        // Bit devices are tested first, so a code that answers to both tests is judged by the bit
        // rules alone.
        if (m_plcInfo.IsBitDevice(code)) {
            listed = IsUsage(usage, {8, 9, 10, 100}) || (usage == 5 && m_plcInfo.IsWritableDevice(code));
        } else if (m_plcInfo.IsWordDevice(code)) {
            const bool withBits = m_plcInfo.IsBitAddressableWordDevice(code);
            const bool writable = m_plcInfo.IsWritableDevice(code);
            // Usages 7 and 13 both want a word device with addressable bits, but 7 also wants it
            // writable. Usage 6 asks for writable only.
            listed = IsUsage(usage, {8, 11, 12, 100, 101}) || (usage == 7 && withBits && writable) ||
                     (usage == 13 && withBits) || (usage == 6 && writable) ||
                     (usage == 14 && m_plcInfo.IsCommonDevice(code));
        }
        if (!listed)
            continue;
        CString name = m_plcInfo.GetDeviceName(code);
        // A device without a name still gets a visible line, so its code can be chosen.
        entries.push_back({name.IsEmpty() ? CString(L"....") : name, code});
    }
    return entries;
}

void CKeypadLogic::Minus(KeypadEdit& edit) const
{
    // In a device address the minus is an ordinary character put in at the caret. In a decimal
    // number it switches the leading sign instead, wherever the caret stands.
    if (IsDeviceUsage()) {
        const BYTE notation = m_plcInfo.GetNotation(m_nDeviceCode);
        if (TakesBit(m_nKind) || notation == 7 || notation == 8)
            ReplaceSelection(edit, L"-");
        return;
    }
    if (m_nKind != KEYPAD_DECIMAL || m_nValueType == 0)
        return;
    if (edit.text.IsEmpty()) {
        edit.text = L"-";
        edit.start = edit.end = 1;
    } else if (edit.text[0] == L'-') {
        edit.text.erase(0, 1);
        // The selection moves with its characters as the sign goes, but not below 0.
        edit.start = edit.start > 0 ? edit.start - 1 : 0;
        edit.end = edit.end > 0 ? edit.end - 1 : 0;
    } else {
        edit.text.insert(0, 1, L'-');
        ++edit.start;
        ++edit.end;
    }
}

void CKeypadLogic::PressKey(UINT id, KeypadEdit& edit)
{
    Normalise(edit);
    const bool selection = edit.start != edit.end;
    if (id >= IDC_KEY_0 && id <= IDC_KEY_F) {
        // Relies on the sixteen key ids being consecutive: 1310 - 1300 = 10 picks A. The kind is
        // not checked here.
        ReplaceSelection(edit, CString(1, L"0123456789ABCDEF"[id - IDC_KEY_0]));
    } else if (id == IDC_KEY_BACKSPACE) {
        // With a bare caret the selection is first widened by one character to the left, so one
        // replacement serves both cases; at the start of the text nothing is removed.
        if (!selection && edit.start > 0)
            --edit.start;
        ReplaceSelection(edit, CString());
    } else if (id == IDC_KEY_DELETE) {
        if (!selection && edit.end < edit.text.GetLength())
            ++edit.end;
        ReplaceSelection(edit, CString());
    } else if (id == IDC_KEY_CLEAR) {
        edit.text.Empty();
        edit.start = edit.end = 0;
    } else if (id == IDC_KEY_POINT) {
        if (m_nKind == KEYPAD_FREE_TEXT || m_nDecimals != 0)
            ReplaceSelection(edit, L".");
    } else if (id == IDC_KEY_MINUS) {
        Minus(edit);
    }
    // Runs for every id, so m_strText matches the display even when the key did nothing.
    m_strText = edit.text;
}

void CKeypadLogic::SwitchRadix(UINT id)
{
    const int to = id == IDC_KEY_DECIMAL ? KEYPAD_DECIMAL : KEYPAD_HEXADECIMAL;
    const int from = to == KEYPAD_DECIMAL ? KEYPAD_HEXADECIMAL : KEYPAD_DECIMAL;
    if (m_nKind != from)
        return;
    // The text must be read under the old kind and written under the new one, so the kind changes
    // between the two calls. The result is ignored: a text with a bad character is replaced by the
    // number last taken in.
    ValidateNumber();
    m_nKind = to;
    FormatNumberText();
}

UINT CKeypadLogic::KeyOfChar(wchar_t c, int digitMode)
{
    if (c >= L'0' && c <= L'7')
        return IDC_KEY_0 + static_cast<UINT>(c - L'0');
    if ((c == L'8' || c == L'9') && digitMode != DIGITS_OCTAL)
        return IDC_KEY_0 + static_cast<UINT>(c - L'0');
    // Both cases click the same key, so typed letters reach the display as capitals.
    if (digitMode == DIGITS_HEXADECIMAL) {
        if (c >= L'A' && c <= L'F')
            return IDC_KEY_A + static_cast<UINT>(c - L'A');
        if (c >= L'a' && c <= L'f')
            return IDC_KEY_A + static_cast<UINT>(c - L'a');
    }
    // These pass in every digit mode; PressKey and Minus decide whether the key has an effect in
    // the current kind.
    switch (c) {
    case L'-': return IDC_KEY_MINUS;
    case L'.': return IDC_KEY_POINT;
    case L'\b': return IDC_KEY_BACKSPACE;
    default: return 0;
    }
}
