// The field checks of the entry dialogs, without their windows.
//
// The device entry dialog (CDeviceEntryDlg) keeps a CDeviceEntryFields as
// its members and calls ValidateField (control id, the field's text) when
// the focus leaves a field and its keypad button and again for both fields
// at OK; a non-zero result is the message to show. The count keypad's
// maximum is WordsLeft (). The sheet entry dialog
// (CSheetEntryDlg) proposes ProposeSheetNumber and checks its OK with
// CheckNewSheetNumber.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "wordbank/plcform/editor_plc_info.h"

// The device usage of a device entry: common word kinds, no bit.
constexpr int DEVICE_ENTRY_USAGE = 14;
// The display's internal word device, the entry's first proposal.
constexpr BYTE DEVICE_ENTRY_DEFAULT_CODE = 0xA6;
// Sheet numbers run from 0 to this.
constexpr WORD MAX_SHEET_NUMBER = 255;

// Words from the address to the last address of the code's kind,
// inclusive; 0 when the address lies past the last one.
DWORD WordsLeft(const wordbank::CPlcInfo& plcInfo, BYTE code, DWORD address);

class CDeviceEntryFields {
public:
    explicit CDeviceEntryFields(const wordbank::CPlcInfo& plcInfo) : m_plcInfo(plcInfo) {}

    // Control ids 1204/1206 check the device text, 1205/1207 the count;
    // any other id passes. 0 valid (the members took the value over), else
    // the message to show (20002, or the one of a run past the memory
    // commands' last address) and the members keep their values.
    UINT ValidateField(int controlId, const CString& text);

    CString DeviceText() const { return m_plcInfo.GetDeviceText(m_nDeviceCode, m_nAddress, 255); }
    CString CountText() const;

    BYTE m_nDeviceCode = DEVICE_ENTRY_DEFAULT_CODE;
    DWORD m_nAddress = 0;
    WORD m_nCount = 1;
    BYTE m_nFormat = 0;
    BYTE m_nMode = 0;

private:
    const wordbank::CPlcInfo& m_plcInfo;
};

// The lowest number from 0 up that the sheets (numbers ascending) do not
// use, at most 255.
WORD ProposeSheetNumber(const std::vector<WORD>& usedNumbers);

// 0 with the number and its list position (how many used numbers lie
// below it); else the message to show: 20002 not a number of 0 to 255,
// 20005 a number in use.
UINT CheckNewSheetNumber(const CString& text, const std::vector<WORD>& usedNumbers, WORD& number,
                         WORD& insertIndex);
