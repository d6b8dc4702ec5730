#include "wordbank/sheet/entry_checks.h"

#include "core/value_text.h"
#include "wordbank/resource.h"

DWORD WordsLeft(const wordbank::CPlcInfo& plcInfo, BYTE code, DWORD address)
{
    const DWORD last = plcInfo.GetMaxAddress(code);
    if (address > last)
        return 0;
    return plcInfo.AddressToWord(code, last - address + plcInfo.WordsToAddressUnits(code, 1));
}

int DeviceEntryFields::ValidateField(int controlId, const CString& text)
{
    switch (controlId) {
    case IDC_DEVICE_KEYPAD:
    case IDC_DEVICE_TEXT: {
        BYTE code, bit;
        DWORD address;
        const int result = m_plcInfo.ParseDeviceText(text, code, address, bit, DEVICE_ENTRY_USAGE, m_nCount);
        if (result == 0) {
            m_nDeviceCode = code;
            m_nAddress = address;
        }
        return result;
    }
    case IDC_COUNT_KEYPAD:
    case IDC_COUNT_TEXT: {
        DWORD count;
        const int result =
            ParseValueInRange(text, 0, 0, 0, &count, 1, WordsLeft(m_plcInfo, m_nDeviceCode, m_nAddress), 0);
        if (result == 0)
            m_nCount = static_cast<WORD>(count);
        return result;
    }
    default:
        return 0;
    }
}

CString DeviceEntryFields::CountText() const
{
    CString text;
    text.Format(L"%u", static_cast<unsigned>(m_nCount));
    return text;
}

WORD ProposeSheetNumber(const std::vector<WORD>& usedNumbers)
{
    WORD n = 0;
    while (n < usedNumbers.size() && usedNumbers[n] == n && n < MAX_SHEET_NUMBER)
        ++n;
    return n;
}

UINT CheckNewSheetNumber(const CString& text, const std::vector<WORD>& usedNumbers, WORD& number,
                         WORD& insertIndex)
{
    DWORD value;
    if (ParseValueInRange(text, 0, 0, 0, &value, 0, MAX_SHEET_NUMBER, 0) != 0)
        return IDS_INVALID_ENTRY;
    WORD below = 0;
    for (WORD used : usedNumbers) {
        if (used == value)
            return IDS_SHEET_NUMBER_USED;
        if (used > value)
            break;
        ++below;
    }
    number = static_cast<WORD>(value);
    insertIndex = below;
    return 0;
}
