/*
 * Builds the bytes of one device record from a CDevice and writes them to a FILE or a file object.
 * Both writers go through BuildDeviceRecord, which finds the device's unit object and chooses the
 * PB/S or the plain encoder; each encoder resolves the unit again, so it can also be called
 * directly. In the plain encoder the address becomes a word number, takes in the bit, may move to
 * a second code and is packed for type 0x49, in that order. The reader undoes these steps, so a
 * change to a layout has to be made on both sides.
 */
#include <cstring>

#include "plcinfo/sysfile/device_record.h"
#include "plcinfo/devices/plc_info.h"
#include "core/display_model.h"

namespace {

// PLC type 0x49 stores several kinds under one base code with a marker in the
// low nibble of the word number (the reader's fix-ups undo it).
struct PackedKind {
    BYTE notation;
    BYTE code;
    BYTE storedAs;
};

// The marker follows from the notation. {36, 8, 7} stores code 8 as 7 with marker 14, and the
// reader's table for code 7 turns 14 back into 8.
constexpr PackedKind PACKED_KINDS[] = {
    {35, 4, 4},   {35, 7, 7},   {35, 16, 16}, {36, 5, 4},   {36, 8, 7},   {36, 17, 16},
    {37, 6, 4},   {37, 9, 7},   {37, 18, 16}, {38, 10, 7},  {38, 19, 16}, {39, 11, 7},
    {39, 20, 16}, {40, 12, 7},  {40, 21, 16}, {41, 22, 16}, {42, 23, 16}, {46, 36, 36},
    {46, 39, 39}, {46, 48, 48}, {47, 46, 36}, {47, 47, 39}, {47, 59, 48}, {47, 58, 58},
};

void PackPlcType49(int notation, BYTE& code, DWORD& w)
{
    if (notation == 0 && code == 35) {
        // This kind is marked in bits 15-12 instead of the low nibble: 0x0123 becomes 0x2123, and
        // the reader clears the field again.
        w = (w & ~0xF000u) | 0x2000u;
        return;
    }
    if (notation == 34 && code == 3) {
        // The same in bits 19-16: 0x00123 becomes 0x20123.
        w = (w & ~0xF0000u) | 0x20000u;
        return;
    }
    // A notation and code pair without a row leaves both values unchanged.
    for (const PackedKind& kind : PACKED_KINDS) {
        if (kind.notation == notation && kind.code == code) {
            code = kind.storedAs;
            ApplyBitNibbleMarker(notation, w);
            return;
        }
    }
}

CPlcInfo& AnsweringUnit(CPlcInfo& info, CDevice& device)
{
    // The callers pass their own by-value copy, so nothing done to the device here reaches the
    // original.
    CPlcInfo* unit = info.ResolveDeviceUnit(device);
    return unit ? *unit : info;
}

// The station a record carries for a device of this unit object: the
// device's own when it is within the unit's limits, else the lower limit.
int RecordStation(const CPlcInfo& unit, const CDevice& device, bool common, bool pbsLimits)
{
    if (common)
        return 0;
    // These limits hold unless a unit's settings replace them. A station outside them becomes
    // minValue, not the nearest limit: with 0 to 63, station 70 is written as 0.
    int maxValue = 63, minValue = 0, radix = 0;
    if (device.plcUnit != 0) {
        // A long record has one station byte, so for units other than 0 the low byte goes out
        // without a limit test.
        if (!pbsLimits)
            return device.station & 0xFF;
        if (unit.unitNumber == 0) {
            maxValue = unit.stationSetting.maxValue;
            minValue = unit.stationSetting.minValue;
        }
    } else if (unit.multiUnit == 1) {
        unit.GetStationSetting(maxValue, minValue, radix);
    } else {
        // For a device on unit 0 without multiUnit the default is written, whatever station the
        // device holds.
        return unit.defaultStation;
    }
    return device.station >= minValue && device.station <= maxValue ? device.station : minValue;
}

void PutBigEndian(BYTE* out, DWORD value, int n)
{
    for (int i = 0; i < n; ++i) {
        const int shift = 8 * (n - 1 - i);
        // A short record's kind may claim more than four address bytes. Shifting a 32-bit value by
        // 32 or more is undefined, so those leading bytes become 0. With n = 3, 0x1234 gives 00 12
        // 34.
        out[i] = shift < 32 ? static_cast<BYTE>(value >> shift) : 0;
    }
}

} // namespace

int BuildDeviceRecord(CPlcInfo& info, BYTE* out, CDevice device, int model, int flags)
{
    CPlcInfo& unit = AnsweringUnit(info, device);
    if (unit.pbsEnabled == 1 && !unit.IsCommonDevice(device.deviceCode))
        return EncodePbsDeviceRecord(unit, out, device, model, flags);
    return EncodeDeviceRecordBytes(unit, out, device, model, flags);
}

int WriteDeviceRecordToHandle(CPlcInfo& info, FILE* file, CDevice device, int model, int flags)
{
    BYTE out[MAX_DEVICE_RECORD_SIZE];
    // The record is complete before the file is touched, so an encoding error writes nothing.
    const int size = BuildDeviceRecord(info, out, device, model, flags);
    if (size < 0)
        return size;
    if (std::fwrite(out, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size))
        return RECORD_WRITE_FAILED;
    return size;
}

int WriteDeviceRecord(CPlcInfo& info, IRecordFile& file, CDevice device, int model, int flags)
{
    BYTE out[MAX_DEVICE_RECORD_SIZE];
    const int size = BuildDeviceRecord(info, out, device, model, flags);
    if (size < 0)
        return size;
    return file.Write(out, static_cast<UINT>(size)) ? size : RECORD_WRITE_FAILED;
}

int EncodeDeviceRecordBytes(CPlcInfo& info, BYTE* out, CDevice device, int model, int flags)
{
    CPlcInfo& unit = AnsweringUnit(info, device);
    if (unit.pbsEnabled == 1 && !unit.IsCommonKindOf(device))
        return EncodePbsDeviceRecord(unit, out, device, model, flags);

    const bool longRecord = UsesLongDeviceRecords(model) != 0;
    int pos = 0;
    if (longRecord) {
        if (IsMultiPlcModel(model))
            out[pos++] = device.plcUnit & 3;
        // Two bits of prefixHigh fit: 2 together with prefixLow 5 gives 0x85.
        BYTE prefix = static_cast<BYTE>(device.prefixHigh << 6);
        if (IsOverModelLimit(model, 0xFFFF))
            prefix |= device.prefixLow & 0x3F;
        out[pos++] = prefix;
        out[pos++] = static_cast<BYTE>(RecordStation(unit, device, unit.IsCommonDevice(device.deviceCode), false));
    }

    // Kept because `code` may change below, while the byte count, the notation and the bit byte go
    // by the device's own kind.
    const BYTE originalCode = device.deviceCode;
    BYTE code = originalCode;
    DWORD w = unit.AddressToWord(code, device.address);
    // A long record has no bit byte, so word 100 bit 5 is stored as 100 * 16 + 5 = 1605 under the
    // partner code.
    if (longRecord && (flags & RECORD_WITH_BIT) && unit.IsWordDevice(code)) {
        code = unit.GetPartnerCode(code);
        w = w * 16 + device.bit;
    }
    const int n = longRecord ? 4 : unit.AddressByteCount(originalCode, model);

    // Word numbers from 200 up move to the second code in half steps: 210 is stored as 20. Smaller
    // ones keep their code, since 2 * w - 400 would wrap around below zero.
    if ((unit.plcType == 0x20 || unit.plcType == 0x21) && code == 0x8A && w >= 200) {
        code = 0x86;
        w = 2 * w - 400;
    } else if ((unit.plcType == 0x28 || unit.plcType == 0x29) && code == 0x27 && w >= 200) {
        code = 0x68;
        w = 2 * w - 400;
    }
    if (unit.plcType == 0x49)
        PackPlcType49(unit.GetNotation(originalCode), code, w);

    out[pos++] = code;
    if (n > 0) {
        PutBigEndian(out + pos, w, n);
        pos += n;
    }
    if (!longRecord && (flags & RECORD_WITH_BIT) && unit.IsWordDevice(originalCode))
        out[pos++] = device.bit;
    return pos;
}

// The flags are ignored: a PB/S record has no bit part, so device.bit is not written.
int EncodePbsDeviceRecord(CPlcInfo& info, BYTE* out, CDevice device, int model, int)
{
    CPlcInfo& unit = AnsweringUnit(info, device);
    const DeviceKindEntry* kind = unit.FindKind(device.deviceCode);
    if (!kind)
        return RECORD_UNKNOWN_CODE;
    int pos = 0;
    if (IsMultiPlcModel(model))
        out[pos++] = device.plcUnit & 3;

    const int station = RecordStation(unit, device, (kind->flags & KIND_COMMON) != 0, true);
    const DWORD address = static_cast<DWORD>(device.address);
    const BYTE code = device.deviceCode;
    // The group form is tested first, so these two kinds use it even when the device has an S
    // number.
    if ((kind->dataType == 1 && code == 13) || (kind->dataType == 3 && code == 45))
        PackPbsGroupRecord(out + pos, device.prefixLow, station, code, device.pbNumber, address);
    else if ((kind->dataType == 1 || kind->dataType == 3) && device.sNumber != NO_S_NUMBER)
        PackPbsSRecord(out + pos, device.prefixLow, station, code, device.sNumber, address);
    else
        PackPbsPlainRecord(out + pos, device.prefixLow, station, code, device.pbNumber, address);
    return pos + 7;
}

static void PackPbsHead(BYTE* out, BYTE prefixLow, int station, BYTE code)
{
    // Six bits of prefixLow and ten of the station fit: 5 and 300 (0x12C) give 0x15 0x2C.
    out[0] = static_cast<BYTE>((prefixLow << 2) | ((station >> 8) & 3));
    out[1] = static_cast<BYTE>(station);
    out[2] = code;
}

int PackPbsGroupRecord(BYTE* out, BYTE prefixLow, int station, BYTE code, WORD pbNumber, DWORD address)
{
    PackPbsHead(out, prefixLow, station, code);
    // One byte holds the PB number, and the reader takes 0xFF as none, which leaves 0 to 254 for
    // real numbers.
    out[3] = static_cast<BYTE>(pbNumber);
    PutBigEndian(out + 4, address & 0xFFFFFF, 3);
    return 7;
}

int PackPbsSRecord(BYTE* out, BYTE prefixLow, int station, BYTE code, BYTE sNumber, DWORD address)
{
    PackPbsHead(out, prefixLow, station, code);
    out[3] = sNumber;
    PutBigEndian(out + 4, address & 0xFFFFFF, 3);
    return 7;
}

int PackPbsPlainRecord(BYTE* out, BYTE prefixLow, int station, BYTE code, WORD pbNumber, DWORD address)
{
    PackPbsHead(out, prefixLow, station, code);
    // The PB number is split into eight and four bits: 0x123 with address 0x4567 gives 12 30 45
    // 67.
    out[3] = static_cast<BYTE>(pbNumber >> 4);
    out[4] = static_cast<BYTE>(((pbNumber & 0xF) << 4) | ((address >> 16) & 0xF));
    out[5] = static_cast<BYTE>(address >> 8);
    out[6] = static_cast<BYTE>(address);
    return 7;
}
