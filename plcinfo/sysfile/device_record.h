// The display's binary device records: reading one record into a CDevice and
// building one from a CDevice. The layouts:
//
//   unit record   (IsMultiPlcModel)       unit byte (bits 1-0), then 7 bytes:
//                                         the PB/S record when the unit has
//                                         pbsEnabled, else the long record
//   PB/S record   (pbsEnabled)            7 bytes, see DecodePbsDeviceRecord
//   long record   (UsesLongDeviceRecords) prefix, station, code, 4-byte word
//                                         number
//   short record  (other models)          code, AddressByteCount bytes of word
//                                         number, bit byte for word kinds when
//                                         the bit part is asked for
//
// Every operation is asked of the display's unit-0 PLC information; records
// that name another PLC unit are decoded and built with that unit's object.
// Results: bytes consumed or written, or a negative code.
#pragma once

#include <cstddef>
#include <cstdio>

#include "plcinfo/devices/device.h"
#include "platform/wintypes.h"

class CByteCursor;
class CPlcInfo;
struct DefaultDeviceSet;

// Bit 0 of the flags word: the record carries the bit part.
constexpr int RECORD_WITH_BIT = 0x01;

constexpr int RECORD_UNKNOWN_CODE = -8;
constexpr int RECORD_SOURCE_ENDED = -9;
constexpr int RECORD_WRITE_FAILED = -10;

// Room for the longest record: a short record of a kind that claims 255
// address bytes, plus the bit byte.
constexpr size_t MAX_DEVICE_RECORD_SIZE = 1 + 255 + 1;

// What the record operations need of the class library's file object.
class IRecordFile {
public:
    virtual ~IRecordFile() = default;
    // False when the file raised an error; `got` may then be anything.
    virtual bool Read(BYTE* out, UINT count, UINT& got) = 0;
    // False when the file raised an error or wrote fewer bytes.
    virtual bool Write(const BYTE* data, UINT count) = 0;
};

// Reading.
int ReadDeviceRecordFromHandle(CPlcInfo& info, FILE* file, CDevice& device, int model, int flags);
int ReadDeviceRecord(CPlcInfo& info, IRecordFile& file, CDevice& device, int model, int flags);
// The same as ReadDeviceRecordFromHandle over bytes already in memory.
int ReadDeviceRecordFromCursor(CPlcInfo& info, CByteCursor& cursor, CDevice& device, int model, int flags);
// Decodes one record held in memory with `info` as the record's own unit.
// Never reads past `size`: a record longer than that gives -9.
int DecodeDeviceRecordBytes(CPlcInfo& info, const BYTE* bytes, size_t size, CDevice& device, int model,
                            int flags);
int ReadPbsDeviceRecordFromHandle(CPlcInfo& info, FILE* file, CDevice& device, int model);
int ReadPbsDeviceRecord(CPlcInfo& info, IRecordFile& file, CDevice& device, int model);
// The 7 bytes of a PB/S record (after the unit byte of unit-record models).
int DecodePbsDeviceRecord(CPlcInfo& info, const BYTE* bytes, size_t size, CDevice& device, int model);
// The address changes that PLC type 0x49 records need, on the object that
// owns the device; the address holds the record's word number.
void ApplyRecordFixups(CPlcInfo& info, CDevice& device);
void ApplyDefaultDeviceUnit(CDevice& device, const DefaultDeviceSet* set);

// Writing. `out` holds at least MAX_DEVICE_RECORD_SIZE bytes.
// The bytes the two writers write: routed to the device's unit object, a
// PB/S record for its non-common kinds when that unit has pbsEnabled, else
// a long or short record.
int BuildDeviceRecord(CPlcInfo& info, BYTE* out, CDevice device, int model, int flags);
int WriteDeviceRecordToHandle(CPlcInfo& info, FILE* file, CDevice device, int model, int flags);
int WriteDeviceRecord(CPlcInfo& info, IRecordFile& file, CDevice device, int model, int flags);
int EncodeDeviceRecordBytes(CPlcInfo& info, BYTE* out, CDevice device, int model, int flags);
int EncodePbsDeviceRecord(CPlcInfo& info, BYTE* out, CDevice device, int model, int flags);
// Bytes 0 to 6 of the three PB/S forms; each returns 7.
int PackPbsGroupRecord(BYTE* out, BYTE prefixLow, int station, BYTE code, WORD pbNumber, DWORD address);
int PackPbsPlainRecord(BYTE* out, BYTE prefixLow, int station, BYTE code, WORD pbNumber, DWORD address);
int PackPbsSRecord(BYTE* out, BYTE prefixLow, int station, BYTE code, BYTE sNumber, DWORD address);
// Puts the marker of a notation into the low four bits of the value.
void ApplyBitNibbleMarker(int notation, DWORD& value);
