// The memory editor's PLC information: the device table of the display's
// own internal devices, loaded once at start-up (plc_file.h) and then only
// asked. It is a smaller form of the shared object in plcinfo/: one unit, no
// connection targets, no PB/S prefixes, no word base, a shorter kind record.
// It lives in namespace wordbank so that both forms link into one program.
//
// The window side calls, by code:
//   sheet page, list      GetDeviceText (code, address, 255)
//   device entry          ParseDeviceText (usage 14), GetMaxAddress,
//                         WordsToAddressUnits, AddressToWord (entry_checks.h)
//   keypad                GetMinAddress, GetMaxAddress, GetAddressText,
//                         ParseAddress, IsAddressRangeValid, UsesHexDigits,
//                         IsDeviceSelectable, GetNotation (keypad_logic.h)
#pragma once

#include <cstdio>
#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "platform/byte_cursor.h"
#include "plcinfo/devices/plc_info.h"

namespace wordbank {

// Permission bits (KIND_READ_ONLY ...), NumberSetting and ModelTextTable are
// the shared ones.
using ::ModelTextTable;
using ::NumberSetting;

struct DeviceKindEntry {
    BYTE code = 0;
    // 0, 1 bit kind; 2 word kind; 3 word kind with addressable bits.
    BYTE dataType = 0;
    BYTE partnerCode = 255;
    CKindName name;
    BYTE notation = 0;
    DWORD firstAddress = 0;
    DWORD lastAddress = 0;
    BYTE addressBytes = 0;
    BYTE digits = 0;
    BYTE flags = 0;
};

struct DefaultDevices {
    static constexpr int SLOTS = 16;
    BYTE codes[SLOTS] = {};
    int addresses[SLOTS] = {};
};

// A file object the record readers and writers work on, in place of the
// class library's file: Read gives the bytes it could read (fewer at the end
// or on a failure), Write false when not every byte was written.
class IRecordFile {
public:
    virtual ~IRecordFile() = default;
    virtual size_t Read(BYTE* buffer, size_t count) = 0;
    virtual bool Write(const BYTE* data, size_t count) = 0;
};

// Results of the record operations.
constexpr int RECORD_UNKNOWN_CODE = -8;
constexpr int RECORD_SOURCE_ENDED = -9;
constexpr int RECORD_WRITE_FAILED = -10;
// The longest record: code, four address bytes, bit.
constexpr int RECORD_MAX_SIZE = 6;

class CPlcInfo {
public:
    CPlcInfo() = default;
    CPlcInfo(const CPlcInfo&) = delete;
    // Kinds, type, name, the mode of each number setting (the other values
    // stay this object's), caption, model texts and default devices;
    // lastError is not copied.
    CPlcInfo& operator=(const CPlcInfo& other);

    // ---- Loading (plc_file.cpp) ----
    // 1 loaded, 0 failed with the reason in lastError where one is known.
    int LoadDeviceTable(BYTE plcTypeCode, BYTE displayModel, const wchar_t* path, const wchar_t* displayName);

    // ---- Device kinds ----
    const DeviceKindEntry* FindKind(BYTE code) const;
    int HasDeviceKind(BYTE code) const;
    // 255 past the last kind.
    BYTE GetDeviceCodeAt(int index) const;
    // 1-based; the kind count + 1 for an unknown code.
    int GetKindPosition(BYTE code) const;
    CString GetDeviceName(BYTE code) const;
    int CountBitDeviceKinds(int skipHidden) const;
    int CountWordDeviceKinds(int skipHidden) const;
    BYTE GetDataType(BYTE code) const;
    // filter 0 skips data types 2 and 3, 1 skips 0 and 1, others nothing;
    // hidden kinds are found too. 255 when no name matches exactly.
    BYTE FindDeviceCodeByName(const CString& name, int filter) const;
    CString GetModelTextA(int modelCode) const;
    CString GetModelTextB(int modelCode) const;

    // ---- Per-kind queries; an unknown code gets a fixed answer ----
    BYTE GetNotation(BYTE code) const;
    DWORD GetMinAddress(BYTE code) const;
    DWORD GetMaxAddress(BYTE code) const;
    BYTE GetDigitCount(BYTE code) const;
    BYTE GetPartnerCode(BYTE code) const;
    int GetWordStep(BYTE code) const;
    int IsBitDevice(BYTE code) const;
    int IsBitDeviceType1(BYTE code) const;
    int IsWordDevice(BYTE code) const;
    int IsBitAddressableWordDevice(BYTE code) const;
    int IsWritableDevice(BYTE code) const;
    int IsCommonDevice(BYTE code) const;
    int IsHiddenDevice(BYTE code) const;
    int IsUsage15Kind(BYTE code) const;
    int IsUsage16Kind(BYTE code) const;
    int IsWordUsage10Allowed(BYTE code) const;
    int IsDeviceSelectable(BYTE code, int flag) const;
    // 1 for the hexadecimal notations 1, 3, 10, 11, 12; else the flag for
    // word kinds.
    int UsesHexDigits(BYTE code, int flag) const;
    // 1 in the 32-bit range: type 0x20/0x21, code 0x8A, address 200 on.
    int IsDoubleWordDevice(BYTE code, DWORD address) const;

    // ---- Unit conversions and ranges ----
    DWORD AddressUnitsToWords(BYTE code, DWORD count) const;
    DWORD WordsToAddressUnits(BYTE code, DWORD count) const;
    DWORD WordToAddress(BYTE code, DWORD wordNumber) const;
    DWORD AddressToWord(BYTE code, DWORD address) const;
    DWORD AddUnits(BYTE code, DWORD address, DWORD count) const;
    DWORD ConvertToPartnerUnits(BYTE code, DWORD count) const;
    // 1 when `units` address units from the address lie in the kind (an
    // unknown code passes); computed without wrapping.
    int IsAddressRangeValid(BYTE code, DWORD address, DWORD units) const;
    // Moves the address into the kind so that `wordCount` words fit from it
    // (no count: only the address itself).
    void ClampAddressToRange(BYTE code, DWORD& address, const DWORD* wordCount) const;

    // ---- Device texts ----
    // Notations 0 to 18 write their address, later ones no digits; then the
    // kind's padding and "-%X" for a bit 0 to 15.
    CString FormatDeviceAddress(BYTE code, DWORD address, BYTE bit, int notation) const;
    // Empty for an unknown code.
    CString GetAddressText(BYTE code, DWORD address, BYTE bit) const;
    // Name and address; the text "-6" for an unknown code.
    CString GetDeviceText(BYTE code, DWORD address, BYTE bit) const;
    // 0, -1 malformed or out of range, -100 to -104 misaligned; -6 unknown code.
    int ParseAddress(const CString& text, BYTE code, DWORD& address, BYTE& bit) const;
    // 0 and the outputs; -1 malformed or not acceptable for the usage; -6 no
    // kind of the searched data types has the name; other values are
    // ParseAddress results. count is the number of words from the address.
    int ParseDeviceText(const CString& text, BYTE& code, DWORD& address, BYTE& bit, int usage, DWORD count) const;
    int IsValidDeviceText(const CString& text, int usage, DWORD count) const;

    // ---- Binary device records: code, big-endian word number, bit ----
    // Bytes consumed; RECORD_SOURCE_ENDED or RECORD_UNKNOWN_CODE.
    int DecodeDeviceRecord(std::FILE* source, BYTE& code, DWORD& address, BYTE& bit, int withBit) const;
    int DecodeDeviceRecord(IRecordFile& source, BYTE& code, DWORD& address, BYTE& bit, int withBit) const;
    int DecodeDeviceRecord(CByteCursor& source, BYTE& code, DWORD& address, BYTE& bit, int withBit) const;
    // Record length written to destination[RECORD_MAX_SIZE]; 0 for an
    // unknown code (nothing written).
    int EncodeDeviceRecord(BYTE* destination, BYTE code, DWORD address, BYTE bit, int withBit) const;
    // Bytes written, RECORD_WRITE_FAILED, or 0 for an unknown code.
    int WriteDeviceRecord(std::FILE* destination, BYTE code, DWORD address, BYTE bit, int withBit) const;
    int WriteDeviceRecord(IRecordFile& destination, BYTE code, DWORD address, BYTE bit, int withBit) const;

    BYTE plcType = 255;
    std::vector<DeviceKindEntry> deviceKinds;
    CString plcName;
    NumberSetting numberSetting1;
    NumberSetting numberSetting2;
    NumberSetting stationSetting;
    CString unitCaption;
    ModelTextTable modelTextsA;
    ModelTextTable modelTextsB;
    DefaultDevices defaultDevices;
    int lastError = 0;

private:
    // The 32-bit range applies to this kind from address 200 on.
    bool HasWideRange(BYTE code) const;
    template <class NextByte>
    int DecodeWith(NextByte next, BYTE& code, DWORD& address, BYTE& bit, int withBit) const;
};

}  // namespace wordbank
