/*
 * Checks what is typed into the entry dialogs and takes over only values that pass. The count's
 * upper limit comes from the stored device code and address, so the device field has to be
 * accepted before its count can be judged rightly.
 */
#include "wordbank/sheet/entry_checks.h"

#include <algorithm>
#include <cstdint>

#include "core/value_text.h"
#include "wordbank/sheet/memory_commands.h"
#include "wordbank/resource.h"

DWORD WordsLeft(const wordbank::CPlcInfo& plcInfo, BYTE code, DWORD address)
{
    // Counted between the word numbers of the two addresses: an address
    // difference in units would wrap for a kind that ends at the top of the
    // 32-bit range and miscount kinds whose first word has address 1.
    const DWORD last = plcInfo.GetMaxAddress(code);
    if (address > last)
        return 0;
    const std::uint64_t lastWord = plcInfo.AddressToWord(code, last);
    const std::uint64_t firstWord = plcInfo.AddressToWord(code, address);
    if (firstWord > lastWord)
        return 0;
    return static_cast<DWORD>(std::min<std::uint64_t>(lastWord - firstWord + 1, 0xFFFFFFFF));
}

UINT CDeviceEntryFields::ValidateField(int controlId, const CString& text)
{
    switch (controlId) {
    case IDC_DEVICE_KEYPAD:
    case IDC_DEVICE_TEXT: {
        BYTE code, bit;
        DWORD address;
        // Parsed into locals, so a refused text leaves the stored code and address alone. The run
        // is then tested with the count accepted last.
        if (m_plcInfo.ParseDeviceText(text, code, address, bit, DEVICE_ENTRY_USAGE, m_nCount) != 0)
            return IDS_INVALID_ENTRY;
        if (!MemoryRunFits(address, m_nCount))
            return IDS_ITEM_PAST_ADDRESS_LIMIT;
        m_nDeviceCode = code;
        m_nAddress = address;
        return 0;
    }
    case IDC_COUNT_KEYPAD:
    case IDC_COUNT_TEXT: {
        DWORD count;
        // Anything above 0xFFFF is refused before the cast to WORD, which would turn 65537 into 1.
        if (ParseValueInRange(text, 0, 0, 0, &count, 1, WordsLeft(m_plcInfo, m_nDeviceCode, m_nAddress), 0) != 0
            || count > 0xFFFF)
            return IDS_INVALID_ENTRY;
        if (!MemoryRunFits(m_nAddress, static_cast<WORD>(count)))
            return IDS_ITEM_PAST_ADDRESS_LIMIT;
        m_nCount = static_cast<WORD>(count);
        return 0;
    }
    default:
        return 0;
    }
}

CString CDeviceEntryFields::CountText() const
{
    CString text;
    text.Format(L"%u", static_cast<unsigned>(m_nCount));
    return text;
}

WORD ProposeSheetNumber(const std::vector<WORD>& usedNumbers)
{
    WORD n = 0;
    // Stops at the first gap: 0, 1, 3 gives 2, because usedNumbers[2] is 3. With 0 to 255 all used
    // it returns 255, which CheckNewSheetNumber then refuses as in use.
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
    // Relies on ascending numbers, as the first larger one ends the search. With 0, 2, 5 in use, 3
    // gets insertIndex 2.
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
