// Everything known about one PLC unit of a display: its device kinds, the
// number and prefix settings that shape device texts, per-model texts,
// default devices, connection targets and, in the unit-0 object, the objects
// of the further units. Filled by the PLC information file loader, then read
// through the queries below by device code or by CDevice.
//
// Where the members live:
//   loading and setters        plcfile/plc_info_load.cpp
//   units, kinds, settings     devices/plc_info.cpp
//   per-kind queries           devices/plc_info_queries.cpp
//   unit conversions           devices/plc_info_units.cpp
//   usage checks               devices/device_usage.cpp, address_compare.cpp
//   address texts              devices/address_format.cpp, address_text_parse.cpp, address_fields.cpp
//   device texts               devices/device_text.cpp, device_text_parse.cpp, station_suffix.cpp
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "plcinfo/devices/device.h"
#include "plcinfo/devices/kind_name.h"
#include "plcinfo/devices/plc_target_info.h"

// Permission bits of a device kind.
constexpr BYTE KIND_READ_ONLY = 0x01;
constexpr BYTE KIND_USAGE_10 = 0x02;
constexpr BYTE KIND_COMMON = 0x04;
constexpr BYTE KIND_HIDDEN = 0x08;
constexpr BYTE KIND_USAGE_15 = 0x10;
constexpr BYTE KIND_USAGE_16 = 0x20;
constexpr BYTE KIND_RESTRICTED = 0x40;

constexpr BYTE NO_PLC = 255;
constexpr BYTE UNKNOWN_CODE = 255;

struct DeviceKindEntry {
    BYTE code = 0;
    // 0, 1 bit device; 2 word device; 3 word device with addressable bits;
    // 4 double-word device.
    BYTE dataType = 0;
    BYTE partnerCode = 255;
    CKindName name;
    BYTE notation = 0;
    DWORD firstAddress = 0;
    DWORD lastAddress = 0;
    int wordBase = 0;
    BYTE addressBytes = 0;
    BYTE digits = 0;
    BYTE flags = 0;
    int pbsLast = -1;
    int pbsFirst = -1;
};

struct NumberSetting {
    // In the station setting bit 0x02 turns the station suffix on.
    int mode = 0;
    int maxValue = 63;
    int minValue = 0;
    // 8 octal, 16 hexadecimal, anything else decimal.
    int radix = 10;
};

constexpr int STATION_SUFFIX_MODE = 0x02;

struct DefaultDeviceSet {
    static constexpr int SLOTS = 16;
    BYTE codes[SLOTS] = {};
    int addresses[SLOTS] = {};
    BYTE unitNumber = 0;
    WORD targetIndex = 0;
};

struct ModelTextTable {
    std::vector<BYTE> codes;
    std::vector<CString> texts;
};

struct StationName {
    BYTE leadByte = 0;
    WORD stationNumber = 0;
    WORD extraWord = 0;
    CString name;
};

struct ExtraDeviceEntry {
    BYTE leadByte = 0;
    CDevice device;
    BYTE trailByte = 0;
};

class CPlcInfo {
public:
    CPlcInfo() = default;
    CPlcInfo(const CPlcInfo& other) : CPlcInfo() { *this = other; }
    CPlcInfo& operator=(const CPlcInfo& other);
    ~CPlcInfo() = default;

    // Hands the unit objects to the caller and empties the list.
    std::vector<std::unique_ptr<CPlcInfo>> DetachUnits();

    // ---- Loading and setters (the PLC information file loader) ----
    bool LoadDeviceTable(BYTE plcTypeCode, BYTE displayModel, const wchar_t* path, const wchar_t* displayName);
    void SetPbName(CString name);
    void SetSName(CString name);
    // Replaces the targets of this object and of every unit object with
    // copies; an empty slot gives a default target. No list only deletes.
    void SetTargets(const std::vector<std::unique_ptr<CPlcTargetInfo>>* list);
    const std::vector<std::unique_ptr<ExtraDeviceEntry>>* SetExtraDevices(
        const std::vector<std::unique_ptr<ExtraDeviceEntry>>* list);
    void SetStationNames(const std::vector<std::unique_ptr<StationName>>* list);

    // ---- Units ----
    const CPlcInfo* FindUnit(int unit) const;
    CPlcInfo* FindUnit(int unit);
    // The object of the lowest unit number that has a PLC, or none.
    const CPlcInfo* FirstConfiguredUnit() const;
    CPlcInfo* FirstConfiguredUnit();
    // The object that answers for the device; may set its plcUnit (a unit-0
    // device of a common kind goes to the first unit with a PLC).
    const CPlcInfo* ResolveDeviceUnit(CDevice& device) const;
    CPlcInfo* ResolveDeviceUnit(CDevice& device);
    DefaultDeviceSet* GetDefaultDevices();
    // Selector 5: the default word device, others the default bit device.
    // Returns 1 when the device's kind does not fit the selector.
    int SetDefaultDevice(int selector, CDevice& device);
    int GetTargetUnitNumber(int index) const;
    int GetStationTargetUnit(const CDevice& device) const;

    // ---- Device kinds ----
    const DeviceKindEntry* FindKind(BYTE code) const;
    int HasDeviceKind(BYTE code) const;
    BYTE GetDeviceCodeAt(int index) const;
    int GetKindPosition(BYTE code) const;
    int GetKindPosition(CDevice device) const;
    // filter 0 bit kinds, 1 word kinds, anything else every kind.
    BYTE FindDeviceCodeByName(const CString& name, int filter) const;
    CString GetDeviceName(BYTE code) const;
    CString GetDeviceName(CDevice device) const;
    int CountBitDeviceKinds(int skipHidden) const;
    int CountWordDeviceKinds(int skipHidden) const;
    BYTE GetDataType(BYTE code) const;
    BYTE GetDataType(CDevice device) const;

    // ---- Unit settings ----
    void GetStationSetting(int& max, int& min, int& radix) const;
    BYTE GetPbsEnabled(CDevice device) const;
    int IsUnitPlcType11(CDevice device) const;
    CString GetModelTextA(int modelCode) const;
    CString GetModelTextB(int modelCode) const;
    CString GetModelTextC(int modelCode) const;
    CString GetEmptyText(int flag) const;
    CString GetLoadErrorText() const;

    // ---- Per-kind queries; an unknown code gets a fixed answer ----
    BYTE GetNotation(BYTE code) const;
    BYTE GetNotation(CDevice device) const;
    DWORD GetMinAddress(BYTE code) const;
    DWORD GetMinAddress(CDevice device) const;
    DWORD GetMaxAddress(BYTE code) const;
    DWORD GetMaxAddress(CDevice device) const;
    BYTE GetDigitCount(BYTE code) const;
    BYTE GetDigitCount(CDevice device) const;
    int GetWordBase(BYTE code) const;
    int GetWordBase(CDevice device) const;
    BYTE GetPartnerCode(BYTE code) const;
    BYTE GetPartnerCode(CDevice device) const;
    int AddressByteCount(BYTE code, int displayModel) const;
    int GetWordStep(BYTE code) const;
    int GetWordStep(CDevice device) const;
    int IsBitDevice(BYTE code) const;
    int IsBitDevice(CDevice device) const;
    int IsBitDeviceType1(BYTE code) const;
    int IsBitDeviceType1(CDevice device) const;
    int IsWordDevice(BYTE code) const;
    int IsWordDevice(CDevice device) const;
    int IsBitAddressableWordDevice(BYTE code) const;
    int IsBitAddressableWordDevice(CDevice device) const;
    int IsDoubleWordDevice(BYTE code, DWORD address) const;
    int IsDoubleWordDevice(CDevice device) const;
    int IsWritableDevice(BYTE code) const;
    int IsWritableDevice(CDevice device) const;
    int IsCommonDevice(BYTE code) const;
    int IsHiddenDevice(BYTE code) const;
    int IsHiddenDevice(CDevice device) const;
    int IsUsage15Kind(BYTE code) const;
    int IsUsage15Kind(CDevice device) const;
    int IsUsage16Kind(BYTE code) const;
    int IsUsage16Kind(CDevice device) const;
    int IsWordUsage10Allowed(BYTE code) const;
    int IsWordUsage10Allowed(CDevice device) const;
    int IsUsage7Capable(BYTE code) const;
    int IsUsage7Capable(CDevice device) const;
    int IsPbNotation(BYTE code) const;
    int IsPbNotation(CDevice device) const;
    int IsSNotation(BYTE code) const;
    int IsSNotation(CDevice device) const;
    int IsDeviceSelectable(BYTE code, int flag) const;
    int IsDeviceSelectable(CDevice device, int flag) const;
    int UsesHexDigits(BYTE code, int flag) const;
    int UsesHexDigits(CDevice device, int flag) const;
    int IsPbsNumberInRange(BYTE code, DWORD number) const;
    int BitsPerAddress(BYTE code, DWORD address) const;
    int BitsPerAddress(CDevice device) const;

    // ---- Unit conversions ----
    DWORD AddressUnitsToWords(BYTE code, DWORD count) const;
    DWORD AddressUnitsToWords(CDevice device) const;
    DWORD AddressUnitsToWords(CDevice device, DWORD count) const;
    DWORD WordsToAddressUnits(BYTE code, DWORD count) const;
    DWORD WordsToAddressUnits(CDevice device) const;
    int WordToAddress(BYTE code, DWORD wordNumber) const;
    int WordToAddress(CDevice device) const;
    DWORD AddressToWord(BYTE code, DWORD address) const;
    DWORD AddressToWord(CDevice device) const;
    int AddUnits(BYTE code, DWORD address, int count) const;
    int AddUnits(CDevice device, int count) const;
    // Units (0 words, 1 double words, 2 bytes, 3 bits) from the address to
    // the end of the kind, the address's own unit included.
    DWORD UnitsToEnd(BYTE code, DWORD address, int selector) const;
    DWORD UnitsToEnd(CDevice device, int selector) const;
    DWORD ConvertToPartnerUnits(BYTE code, DWORD count) const;
    DWORD ConvertToPartnerUnits(CDevice device) const;
    int IsAddressRangeValid(BYTE code, DWORD address, DWORD count) const;
    int IsAddressRangeValid(CDevice device, DWORD count) const;

    // ---- Usage checks ----
    // 1 when the kind may be used for the usage; else 0 with a reason code
    // (7, 21, 22, 23, 24 or 26) in *reason when given.
    int CheckDeviceUsage(BYTE code, int usage, int flag, int* reason) const;
    // The usage check and, when it passes and reason is given, the range of
    // count words from the device's address (reason 20).
    int CheckDeviceUsageAndRange(CDevice device, int usage, int flag, int* reason, DWORD count) const;
    int DeviceRecordSize(CDevice device, int displayModel, int withBit) const;
    int IsCommonKindOf(CDevice device) const;
    int HasNoPbNumber(CDevice device) const;
    int HasPbNumber(CDevice device) const;
    static int GetKindGroup(BYTE code, BYTE& group);
    static int GetKindGroup(const CDevice& device, BYTE& group);
    static int CheckKindGroupValue(BYTE code, int value, WORD& out);
    static int CheckPbKindGroup(const CDevice& device, BYTE& out);
    static int CheckPbNumberLimit(WORD value, BYTE& out);
    static int ReverseBytes(const BYTE* source, BYTE* destination, int size);
    // 1 with out = second - first in the lowest address field(s), or 0 when
    // the two devices cannot be compared.
    int GetAddressDifference(CDevice first, CDevice second, int& out, int sameUpper) const;
    int IsAddressNotBefore(CDevice first, CDevice second) const;

    // ---- Address texts ----
    // 0 parsed; -1 malformed, a missing or refused separator, a value out of
    // its limit; -100 to -104 misaligned. address 0 and bit 255 first.
    int ParseAddressText(const CString& text, BYTE code, DWORD& address, BYTE& bit, int notation) const;
    // As ParseAddressText with the notation of the code's kind; -6 when the
    // code has no kind.
    int ParseAddress(const CString& text, BYTE code, DWORD& address, BYTE& bit) const;
    int ParseDeviceAddress(const CString& text, CDevice& device) const;
    int ParseDeviceAddressAs(const CString& text, CDevice& device, int notation) const;
    int SetPbNumberText(CDevice& device, const CString& text) const;
    int SetSNumberText(CDevice& device, const CString& text) const;
    void GetAddressFieldMasks(BYTE code, DWORD masks[4]) const;
    void ClampAddressToRange(BYTE code, DWORD& address, DWORD wordCount) const;
    DWORD ClampDeviceAddress(CDevice device, DWORD value) const;

    // ---- Device texts ----
    CString FormatDeviceAddress(CDevice device, int notation) const;
    CString GetAddressText(CDevice device) const;
    static CString FormatPbNumber(const CDevice& device);
    static CString FormatSNumber(const CDevice& device);
    CString FormatPbPrefix(const CDevice& device, int notation) const;
    CString FormatSPrefix(const CDevice& device, int notation) const;
    CString GetDeviceText(CDevice device, int withStation) const;
    CString FormatStationSuffix(const CDevice& device, int flag) const;
    CString FormatTargetStation(int station, int flag) const;
    CString FormatStation(int station, int flag) const;
    CString AppendStationText(const CDevice& device, const CString& text, int flag) const;
    // Texts of the device and the devices step, 2 x step, ... address units
    // further, up to lastOffset and never past the end of the kind.
    CString GetDeviceListText(const CDevice* device, int selector, int lastOffset, int step) const;

    // 0 and out filled when the text names a device acceptable for the
    // usage; -1 malformed or not acceptable; -6 no kind of the searched data
    // types has the name; other values are ParseAddress results.
    int ParseDeviceText(const CString& text, CDevice& out, int usage, int count) const;
    int IsValidDeviceText(const CString& text, int usage, int count) const;
    // 0 no prefix, 1 PB prefix, 2 S prefix; a recognised prefix is removed.
    int ParsePbsPrefix(CString& text, int& number) const;
    // kind 1 target ("E" number), 2 station.
    static int ParseStationSuffix(const CString& text, int& kind, WORD& number);
    int ParseStationText(const CString& text, WORD& station, CString& suffix) const;
    static int HasTargetSuffix(const CString& text);

    BYTE plcType = NO_PLC;
    std::vector<DeviceKindEntry> deviceKinds;
    CString plcName;
    std::vector<BYTE> extraCodes;
    NumberSetting numberSetting1;
    NumberSetting numberSetting2;
    NumberSetting stationSetting;
    CString unitCaption;
    ModelTextTable modelTextsA;
    ModelTextTable modelTextsB;
    DefaultDeviceSet defaultDevices;
    BYTE optionByte15 = 0;
    ModelTextTable modelTextsC;
    int lastError = 0;
    int multiUnit = 0;
    std::vector<StationName> stationNames;
    std::vector<CPlcTargetInfo> targets;
    std::vector<ExtraDeviceEntry> extraDevices;
    BYTE defaultStation = 0;
    BYTE pbsEnabled = 0;
    CString pbName;
    CString sName;
    WORD pbFirst = 0;
    WORD pbLast = 0;
    BYTE sFirst = 0;
    BYTE sLast = 0;
    BYTE modelCode = 0;
    std::vector<std::unique_ptr<CPlcInfo>> units;
    BYTE unitNumber = 0;

private:
    // The object reached by applying ResolveDeviceUnit until it answers for
    // itself (this object when none answers).
    const CPlcInfo* ResolveFinalUnit(CDevice& device) const;
    // The object a device form asks: the resolved unit, else this object.
    const CPlcInfo* UnitFor(CDevice& device) const;
    int IsIn32BitRange(BYTE code, DWORD address) const;
    CString StationNumberText(int station) const;
};
