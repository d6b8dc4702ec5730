// The display's system file in memory: identity (format version, name, PLC
// types of the four PLC units, display model), the system-area settings and
// devices, the connection targets of a multi-unit display, two auxiliary
// named settings and up to five line-graph sampling settings. The read
// command builds one per read, lets ReadSystemFile fill it and looks up the
// sampling setting the user chose.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "plcinfo/devices/device.h"
#include "plcinfo/devices/plc_target_info.h"
#include "plcinfo/sysfile/sampling_setting.h"
#include "plcinfo/sysfile/value_table.h"
#include "plcinfo/devices/unit_labels.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CByteCursor;
class CPlcInfo;

struct SystemDeviceEntry {
    CDevice device;
    BYTE attribute = 0;
};

struct AuxSetting {
    AuxSetting();
    bool operator==(const AuxSetting& other) const;

    BYTE enabled = 0;
    CString name;
    BYTE nameCharset;
    CDevice firstDevice;
    WORD firstWord = 1;
    BYTE firstByte = 1;
    CDevice secondDevice;
    WORD secondWord = 160;
    BYTE secondByte = 7; // 7 bits used
    BYTE secondFlag = 0;
};

// String id of the message a read shows once for device codes the PLC
// information does not know.
constexpr UINT IDS_UNKNOWN_DEVICE_CODE = 30012;
// The message of a PLC information file that cannot be loaded (one text:
// the file's name), and of a PLC type without a listed file (one integer).
constexpr UINT IDS_PLC_FILE_UNREADABLE = 30060;
constexpr UINT IDS_NO_PLC_FILE = 30061;
// ReadSystemFile's result for a failure it has shown the user itself: a PLC
// information file that cannot be loaded, or a device code it does not know.
constexpr int SYSTEM_FILE_FAILURE_SHOWN = -4;

// The local date and time written into a system file's header.
struct FileStamp {
    int year = 1995; // four digits
    int month = 1;   // 1..12
    int day = 1;
    int hour = 0;
    int minute = 0;
};
using FileStampSource = FileStamp (*)();
FileStamp CurrentLocalStamp();

class CDisplaySystemData : public IUnitLabels {
public:
    static constexpr WORD NEWEST_VERSION = 1046;
    static constexpr int TARGET_SLOTS = 64;
    static constexpr int SAMPLING_SLOTS = 5;

    // Bits of systemFlags named by the file layouts.
    static constexpr WORD FLAG_OPTION1 = 0x0080;
    static constexpr WORD FLAG_VALUE_TABLE = 0x0800;
    static constexpr WORD FLAG_OPTION4 = 0x4000;

    CDisplaySystemData();
    CDisplaySystemData(const CDisplaySystemData&) = delete;
    // Copies every field but unitTable and targetTable; the sampling settings
    // become new objects.
    CDisplaySystemData& operator=(const CDisplaySystemData& other);
    virtual ~CDisplaySystemData() = default;

    // Compares the fields that describe the display's settings; version,
    // sysByte6, unitTable and targetTable take no part.
    bool operator==(const CDisplaySystemData& other) const;
    bool operator!=(const CDisplaySystemData& other) const { return !(*this == other); }

    // 0 read; -1 the file cannot be opened or is short, a device record or a
    // PLC information file fails, or a target number is out of range; -2 the
    // version is above 1046; -3 no memory for the unit-0 PLC information;
    // SYSTEM_FILE_FAILURE_SHOWN a failure whose message the read has shown
    // (it stops there).
    // unit0 may be null: the read then loads its own for the file's PLC type.
    int ReadSystemFile(const CString& path, CPlcInfo* unit0 = nullptr);
    // The same over the file's bytes in memory.
    int ReadSystemBytes(const BYTE* bytes, size_t size, CPlcInfo* unit0 = nullptr);

    // Block readers over the file's bytes; each returns 0 or -1.
    int ReadTargets(CByteCursor& file);
    int ReadSystemBlockLong(CByteCursor& file, CPlcInfo& unit0);
    // `complete` becomes false when an unknown device code stopped the block
    // early (the read goes on without the blocks that follow).
    int ReadSystemBlockShort(CByteCursor& file, CPlcInfo& unit0, bool& complete);
    int ReadAuxSettings(CByteCursor& file, CPlcInfo& unit0);
    int ReadSamplingSettings(CByteCursor& file, CPlcInfo& unit0);

    // 0 written, -1 on any failure. The file is built in full beside the
    // target and moved over it only when complete, so a failure never
    // leaves a partial file. `revision` matters for series-3 models only.
    int WriteSystemFile(const CString& path, CPlcInfo* unit0, WORD revision,
                        FileStampSource clock = CurrentLocalStamp);

    // IUnitLabels: the labels are empty whatever the unit.
    BYTE GetUnitPlcType(int unit) const override;
    CString GetUnitLabel(int unit) const override;
    CString GetUnitSubLabel(int unit) const override;

    // The sampling setting stored under a key, or null.
    const CSamplingSetting* FindSamplingSetting(int key) const;

    WORD version = NEWEST_VERSION;
    BYTE nameCharset;
    CString name;
    BYTE plcTypes[4];
    BYTE modelCode = 17;
    WORD systemFlags = 0x1081;
    BYTE sysByte1 = 0;
    BYTE sysByte2 = 0;
    BYTE sysByte3 = 0;
    BYTE addressFlags = 0;
    int address3 = 0;
    int address2 = 0;
    BYTE auxDeviceFlag = 0;
    CDevice auxDevice;
    BYTE sysByte4 = 0;
    WORD sysWord1 = 0;
    std::vector<BYTE> byteList;
    WORD sysWord2 = 0;
    BYTE sysByte5 = 1;
    BYTE sysByte6 = 16;
    BYTE sysByte7 = 0;
    BYTE sysByte8 = 0;
    struct UnitEntry {
        BYTE plcType = 255;
        BYTE unitNumber = 255;
    } unitTable[4];
    BYTE params[8] = {0x0A, 0x81, 0x01, 0xEE, 0x02, 0x02, 0x00, 0x00};
    BYTE table1Mode = 1;
    SystemDeviceEntry table1[6];
    BYTE table2Mode = 0;
    SystemDeviceEntry table2[6];
    BYTE params2[7] = {0x00, 0x00, 0x00, 0x0A, 0x81, 0x22, 0x00};
    CDevice systemDevice1;
    CDevice systemDevice2;
    CValueTable valueTable;
    std::vector<std::unique_ptr<CPlcTargetInfo>> targetTable;
    BYTE optionDeviceMode = 0;
    CDevice optionDevice;
    BYTE optionDeviceAttr = 1;
    BYTE secondOptionEnabled = 0;
    CDevice secondOptionDevice;
    DWORD extraDeviceFlag = 0;
    CDevice extraDevice;
    AuxSetting auxSettings[2];
    std::map<WORD, std::unique_ptr<CSamplingSetting>> samplingSettings;
    DWORD samplingDeviceFlag = 0;
    CDevice samplingDevice;

private:
    int ReadSystemImage(const BYTE* bytes, size_t size, CPlcInfo* unit0);
    bool HasSpecialPlcType() const;
    // Step 10 of the read: the devices that the file may not carry start as
    // the unit-0 default devices.
    void ApplyDefaultDevices(CPlcInfo& unit0);
    int LoadUnits(CPlcInfo& unit0);
};

// PLC types 0x10-0x12 and 0x18-0x1A, which the system file treats apart
// (tables, parameter 3 and the option byte).
bool IsSpecialPlcType(BYTE plcType);
