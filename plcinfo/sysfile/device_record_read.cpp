/*
 * Turns the bytes of one device record into a CDevice, whether they come from a FILE, a file
 * object or a memory cursor. The entry points wrap their input in a small byte source, and
 * ReadRecord picks the layout from the model and pbsEnabled. Unit and PB/S records are taken whole
 * and decoded from memory with the object of the unit they name; other records are read piece by
 * piece, because a short record's length depends on its code. In those, remapping, fix-ups and bit
 * splitting work on the word number before it becomes an address, and that order matters.
 */
#include "platform/byte_cursor.h"
#include "plcinfo/sysfile/device_record.h"
#include "plcinfo/devices/plc_info.h"
#include "core/display_model.h"

namespace {

// Where the bytes of one record come from.
class IRecordSource {
public:
    // False when fewer than n bytes could be taken.
    virtual bool Take(BYTE* out, size_t n) = 0;

protected:
    // Protected and non-virtual: the sources live on the stack of the function that uses them and
    // cannot be deleted through this interface.
    ~IRecordSource() = default;
};

class CHandleSource final : public IRecordSource {
public:
    explicit CHandleSource(FILE* file) : m_file(file) {}
    // A short read may have moved the file position, so after a failure the stream need not stand
    // at the record's start.
    bool Take(BYTE* out, size_t n) override { return std::fread(out, 1, n, m_file) == n; }

private:
    FILE* m_file;
};

class CFileObjectSource final : public IRecordSource {
public:
    explicit CFileObjectSource(IRecordFile& file) : m_file(file) {}
    bool Take(BYTE* out, size_t n) override
    {
        UINT got = 0;
        // Both tests are needed: `got` means nothing after an error, and a read without an error
        // can still deliver fewer bytes.
        return m_file.Read(out, static_cast<UINT>(n), got) && got == n;
    }

private:
    IRecordFile& m_file;
};

class CCursorSource final : public IRecordSource {
public:
    explicit CCursorSource(CByteCursor& cursor) : m_cursor(cursor) {}
    bool Take(BYTE* out, size_t n) override { return m_cursor.Bytes(out, n); }

private:
    CByteCursor& m_cursor;
};

// Two PLC families store one double-word kind under a second code whose word
// numbers count from 200 in half steps. Returns the code to look up.
BYTE RemapRecordCode(BYTE plcType, BYTE code)
{
    if ((plcType == 0x20 || plcType == 0x21) && code == 0x86)
        return 0x8A;
    if ((plcType == 0x28 || plcType == 0x29) && code == 0x68)
        return 0x27;
    return code;
}

// How a long or short record is being read: from a file (the prefix byte's
// top bits count) or from memory on the record's own unit object (they do
// not, and the unit objects read the station 0xEE as 0).
enum class RecordOrigin { File, Memory };

// Reads a long or short record from its first byte on.
int ReadPlainRecord(CPlcInfo& info, IRecordSource& source, CDevice& device, int model, int flags,
                    RecordOrigin origin)
{
    // Fields are set as the bytes arrive, so a negative result can leave the device partly filled.
    const bool longRecord = UsesLongDeviceRecords(model) != 0;
    int count = 0;
    if (longRecord) {
        BYTE head[2];
        if (!source.Take(head, 2))
            return RECORD_SOURCE_ENDED;
        // Byte 0 holds prefixHigh in bits 7-6 and prefixLow in bits 5-0: 0x85 from a file gives 2
        // and 5. prefixLow counts only for models that pass the limit test, which the writer
        // applies too.
        device.prefixHigh = origin == RecordOrigin::File ? static_cast<BYTE>(head[0] >> 6) : 0;
        device.prefixLow = IsOverModelLimit(model, 0xFFFF) ? static_cast<BYTE>(head[0] & 0x3F) : 0;
        device.station = head[1];
        if (origin == RecordOrigin::Memory && head[1] == 0xEE && info.unitNumber >= 1 && info.unitNumber <= 3)
            device.station = 0;
        count = 2;
    }

    BYTE code = 0;
    if (!source.Take(&code, 1))
        return RECORD_SOURCE_ENDED;
    const BYTE lookedUp = RemapRecordCode(info.plcType, code);
    const bool remapped = lookedUp != code;
    // Only codes that were not remapped are checked here; 0x86 or 0x68 on its own PLC family goes
    // on without the test.
    if (!remapped && !info.HasDeviceKind(code))
        return RECORD_UNKNOWN_CODE;
    device.deviceCode = lookedUp;

    // The width is asked for with the looked-up code, before the fix-ups can change it.
    const int n = longRecord ? 4 : info.AddressByteCount(lookedUp, model);
    DWORD word = 0;
    for (int i = 0; i < n; ++i) {
        BYTE b = 0;
        if (!source.Take(&b, 1))
            return RECORD_SOURCE_ENDED;
        // A kind that claims more than four bytes keeps the low 32 bits.
        word = (word << 8) | b;
    }
    count += n + 1;
    device.address = static_cast<int>(word);

    // Must run while the address still holds the raw word number, because PLC type 0x49 keeps its
    // markers in it, and before the kind tests below, which need the unpacked code.
    ApplyRecordFixups(info, device);

    if (flags & RECORD_WITH_BIT) {
        if (!longRecord) {
            if (info.IsWordDevice(device.deviceCode)) {
                BYTE bit = 0;
                if (!source.Take(&bit, 1))
                    return RECORD_SOURCE_ENDED;
                device.bit = bit;
                ++count;
            }
        } else if (info.IsHiddenDevice(device.deviceCode)) {
            // A long record has no bit byte: the number is word * 16 + bit under the hidden kind's
            // code. A stored 1605 gives word 100 and bit 5, and the partner code replaces the
            // hidden one.
            const DWORD value = static_cast<DWORD>(device.address);
            device.deviceCode = info.GetPartnerCode(device.deviceCode);
            device.address = static_cast<int>(value >> 4);
            device.bit = static_cast<BYTE>(value & 0x0F);
        }
    }

    // Undoes the half-step count: a stored 20 gives 20 / 2 + 200 = 210. If the fix-ups or the bit
    // split changed the code, the number belongs to another kind and stays as it is.
    if (remapped && device.deviceCode == lookedUp)
        device.address = static_cast<int>(static_cast<DWORD>(device.address) / 2 + 200);

    // Comes last, because the steps above work on word numbers and the conversion depends on the
    // final code.
    device.address = info.WordToAddress(device.deviceCode, static_cast<DWORD>(device.address));
    return count;
}

// Unit records carry their PLC unit in the first byte; the record is decoded
// with that unit's object. `skipUnplugged` moves a unit without PLC on to the
// first configured one.
int ReadUnitRecord(CPlcInfo& info, IRecordSource& source, CDevice& device, int model, int flags, bool skipUnplugged)
{
    BYTE bytes[8];
    if (!source.Take(bytes, sizeof bytes))
        return RECORD_SOURCE_ENDED;
    device.plcUnit = bytes[0] & 3;
    CPlcInfo* unit = info.FindUnit(device.plcUnit);
    // Only the decoding object changes here; device.plcUnit keeps the number from the record. When
    // no object is found at all, the caller's own one decodes.
    if (skipUnplugged && unit && unit->plcType == 255)
        unit = info.FirstConfiguredUnit();
    if (!unit)
        unit = &info;
    return DecodeDeviceRecordBytes(*unit, bytes, sizeof bytes, device, model, flags);
}

int ReadRecord(CPlcInfo& info, IRecordSource& source, CDevice& device, int model, int flags, bool skipUnplugged)
{
    // Tested before pbsEnabled: the unit named in the record, not `info`, decides by its own
    // setting whether the seven bytes after the unit byte are a PB/S or a long record.
    if (IsMultiPlcModel(model))
        return ReadUnitRecord(info, source, device, model, flags, skipUnplugged);
    if (info.pbsEnabled == 1) {
        BYTE bytes[7];
        if (!source.Take(bytes, sizeof bytes))
            return RECORD_SOURCE_ENDED;
        device.plcUnit = bytes[0] & 3;
        CPlcInfo* unit = info.FindUnit(device.plcUnit);
        return DecodeDeviceRecordBytes(unit ? *unit : info, bytes, sizeof bytes, device, model, flags);
    }
    return ReadPlainRecord(info, source, device, model, flags, RecordOrigin::File);
}

int ReadPbsRecord(CPlcInfo& info, IRecordSource& source, CDevice& device, int model)
{
    BYTE bytes[8];
    const size_t size = IsMultiPlcModel(model) ? 8 : 7;
    if (!source.Take(bytes, size))
        return RECORD_SOURCE_ENDED;
    device.plcUnit = bytes[0] & 3;
    CPlcInfo* unit = info.FindUnit(device.plcUnit);
    return DecodePbsDeviceRecord(unit ? *unit : info, bytes, size, device, model);
}

DWORD Be24(const BYTE* p)
{
    return (DWORD(p[0]) << 16) | (DWORD(p[1]) << 8) | p[2];
}

} // namespace

int ReadDeviceRecordFromHandle(CPlcInfo& info, FILE* file, CDevice& device, int model, int flags)
{
    CHandleSource source(file);
    return ReadRecord(info, source, device, model, flags, true);
}

int ReadDeviceRecord(CPlcInfo& info, IRecordFile& file, CDevice& device, int model, int flags)
{
    CFileObjectSource source(file);
    return ReadRecord(info, source, device, model, flags, false);
}

int ReadDeviceRecordFromCursor(CPlcInfo& info, CByteCursor& cursor, CDevice& device, int model, int flags)
{
    CCursorSource source(cursor);
    return ReadRecord(info, source, device, model, flags, true);
}

// The count returned includes the unit byte: a long record of a multi-PLC model gives 7 + 1 = 8.
// `flags` has no effect on PB/S records.
int DecodeDeviceRecordBytes(CPlcInfo& info, const BYTE* bytes, size_t size, CDevice& device, int model, int flags)
{
    if (info.pbsEnabled == 1)
        return DecodePbsDeviceRecord(info, bytes, size, device, model);
    CByteCursor cursor(bytes, size);
    int lead = 0;
    if (IsMultiPlcModel(model)) {
        cursor.Skip(1);
        lead = 1;
    }
    CCursorSource source(cursor);
    int count = ReadPlainRecord(info, source, device, model, flags, RecordOrigin::Memory);
    return count < 0 ? count : count + lead;
}

int ReadPbsDeviceRecordFromHandle(CPlcInfo& info, FILE* file, CDevice& device, int model)
{
    CHandleSource source(file);
    return ReadPbsRecord(info, source, device, model);
}

int ReadPbsDeviceRecord(CPlcInfo& info, IRecordFile& file, CDevice& device, int model)
{
    CFileObjectSource source(file);
    return ReadPbsRecord(info, source, device, model);
}

// The size and the kind are checked before a field is set, so an error here leaves the device as
// it came in. Addresses are taken as stored, without the word conversion of the plain records.
// Just one of pbNumber and sNumber is assigned; the other keeps what the caller's device held.
int DecodePbsDeviceRecord(CPlcInfo& info, const BYTE* bytes, size_t size, CDevice& device, int model)
{
    const size_t lead = IsMultiPlcModel(model) ? 1 : 0;
    if (size < lead + 7)
        return RECORD_SOURCE_ENDED;
    const BYTE* p = bytes + lead;

    BYTE group = p[2];
    // A code that belongs to a group is looked up under the group's code, but only the group form
    // below also stores that code in the device.
    const bool grouped = CPlcInfo::GetKindGroup(p[2], group) == 0;
    const DeviceKindEntry* kind = info.FindKind(grouped ? group : p[2]);
    if (!kind)
        return RECORD_UNKNOWN_CODE;

    device.prefixLow = static_cast<BYTE>(p[0] >> 2);
    // The station has ten bits, two of them in byte 0: the bytes 0x15 0x2C give prefixLow 5 and
    // station 0x12C = 300.
    device.station = static_cast<short>(((p[0] & 3) << 8) | p[1]);
    const bool groupKind = grouped && ((group == 13 && kind->dataType == 1) || (group == 45 && kind->dataType == 3));
    if (groupKind) {
        device.deviceCode = group;
        device.pbNumber = p[3] == 0xFF ? NO_PB_NUMBER : p[3];
        device.address = static_cast<int>(Be24(p + 4));
    } else if ((kind->dataType == 1 || kind->dataType == 3) && info.IsSNotation(kind->code)) {
        device.deviceCode = p[2];
        device.sNumber = p[3];
        device.address = static_cast<int>(Be24(p + 4));
    } else {
        device.deviceCode = p[2];
        // The PB number has twelve bits across two bytes: 0x12 and 0x30 give 0x123. All ones means
        // no PB number, as 0xFF does in the one-byte group form.
        const WORD pb = static_cast<WORD>((p[3] << 4) | (p[4] >> 4));
        device.pbNumber = pb == 0xFFF ? NO_PB_NUMBER : pb;
        device.address = static_cast<int>((DWORD(p[4] & 3) << 16) | (DWORD(p[5]) << 8) | p[6]);
    }
    return static_cast<int>(lead + 7);
}

void ApplyDefaultDeviceUnit(CDevice& device, const DefaultDeviceSet* set)
{
    // Without a set the device keeps its unit and station.
    if (!set)
        return;
    device.plcUnit = set->unitNumber;
    device.station = static_cast<short>(set->targetIndex);
}
