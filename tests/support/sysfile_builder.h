// Builds display system files byte by byte for tests, in every layout the
// reader accepts (ordinary and extended header, unit and target block, long
// and short system block, auxiliary and sampling blocks), independent of the
// project's reader and writer. Device records are given as their raw bytes
// (see the record helpers) so a test states exactly what the file holds.
// Optional parts are written when they are given (non-empty), whatever the
// flags around them say, so a test can also build files that disagree with
// themselves.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Appends big-endian numbers and raw bytes.
class CByteAppender {
public:
    CByteAppender& U8(unsigned v);
    CByteAppender& U16(unsigned v);
    CByteAppender& U24(unsigned v);
    CByteAppender& U32(unsigned v);
    CByteAppender& Raw(const Bytes& b);
    CByteAppender& Text(const std::string& s);
    Bytes bytes;
};

// Device records as the display writes them.
Bytes ShortRecord(std::uint8_t code, const Bytes& valueBytes);
Bytes LongRecord(std::uint8_t prefix, std::uint8_t station, std::uint8_t code, std::uint32_t value);
Bytes UnitRecord(std::uint8_t unitByte, const Bytes& sevenBytes);

// Name parts: the bytes after the length byte.
Bytes AnsiName(std::uint8_t charset, const std::string& text);     // version 0x101 and later
Bytes Utf16Name(std::uint8_t charset, const std::u16string& text); // extended header, low byte first
Bytes OldName(const std::string& text);                             // before version 0x101
// The length byte and the name part.
Bytes LengthPrefixed(const Bytes& namePart);

struct SysHeader {
    bool extended = false;
    std::uint16_t version = 1046;
    Bytes namePart;              // written after a length byte of its size
    int nameLengthOverride = -1; // >= 0: this length byte instead
    std::uint8_t plcType = 1;
    std::uint8_t modelCode = 0x10;
    Bytes Build() const;
};

struct SysTarget {
    std::uint16_t number = 0;
    std::uint8_t namePrefix = 0;
    std::string name; // empty: length byte 0 and no prefix
    std::uint8_t unit = 0;
    std::uint16_t value16 = 0;
    std::uint8_t valueByte = 0;
    std::uint8_t connectionType = 0;
    std::uint32_t ipAddress = 0xC0A80105;
    std::uint16_t port = 0x8001;
};

struct SysUnitBlock {
    std::uint8_t plcTypes[4] = {1, 255, 255, 255};
    std::vector<SysTarget> targets;
    Bytes Build() const;
};

struct SysDeviceEntry {
    Bytes device;
    std::uint8_t attribute = 0;
};

// Value table as stored: M, then M / 5 whole entries and any stray bytes.
struct SysValueTable {
    std::vector<std::pair<std::uint16_t, std::uint32_t>> entries;
    Bytes strayBytes; // counted in M, placed after the entries
    Bytes Build() const;
};

struct SysLongBlock {
    std::uint8_t lead[4] = {0x10, 0, 0, 0};
    Bytes systemDevice1, systemDevice2;
    std::uint8_t params[8] = {0x0A, 0x81, 0x01, 0xEE, 0x02, 0x02, 0x00, 0x00};
    std::uint8_t params2[7] = {0, 0, 0, 0x0A, 0x81, 0x22, 0};
    std::uint8_t params2Entry5High = 0, params2Entry5Low = 0; // the two nibble bytes
    bool stretch31 = false;
    std::uint16_t sysWord1 = 0;
    std::uint8_t sysByte7 = 0;
    SysValueTable valueTable;
    std::uint8_t optionByte = 0;
    Bytes secondOptionDevice;
    bool extendedByte = false;
    std::uint8_t table1Byte = 1;
    std::vector<SysDeviceEntry> table1;
    std::uint8_t table2Mode = 0;
    std::vector<SysDeviceEntry> table2;
    std::uint8_t addressFlags = 0;
    Bytes address3, address2;
    std::uint8_t optionDeviceMode = 0;
    Bytes optionDevice;
    std::uint8_t optionDeviceAttr = 0;
    std::uint8_t auxDeviceFlag = 0;
    Bytes auxDevice;
    Bytes Build() const;
};

struct SysShortBlock {
    std::uint16_t systemFlags = 0x1081;
    std::uint8_t sysByte1 = 0, sysByte2 = 0, sysByte3 = 0, addressFlags = 0;
    Bytes address3 = {0, 0, 0}, address2 = {0, 0};
    std::uint8_t auxDeviceFlag = 0;
    Bytes auxDevice = {0, 0, 0, 0}; // the record, or four ignored bytes
    std::uint8_t sysByte4 = 0;
    std::uint16_t sysWord1 = 0;
    Bytes byteList;
    std::uint16_t sysWord2 = 0;
    std::uint8_t sysByte5 = 1, sysByte6 = 0x10, sysByte7 = 0;
    std::uint8_t params[8] = {0x0A, 0x81, 0x01, 0xEE, 0x02, 0x02, 0x00, 0x00};
    std::uint8_t table1Byte = 1;
    std::uint8_t station1 = 1;
    std::vector<SysDeviceEntry> table1; // written with station1 when non-empty
    std::uint8_t table2Mode = 0;
    std::uint8_t station2 = 1;
    std::vector<SysDeviceEntry> table2;
    std::uint8_t params2[7] = {0, 0, 0, 0x0A, 0x81, 0x22, 0};
    Bytes systemDevice1, systemDevice2;
    bool valueTablePresent = false; // the byte 4 and the table
    SysValueTable valueTable;
    Bytes skipped;                  // non-empty: marker 1, length, these bytes
    bool optionPart = false;        // series-0/1 models: byte 5, mode, device
    std::uint8_t optionDeviceMode = 0;
    Bytes optionDevice;
    std::uint8_t optionDeviceAttr = 0;
    Bytes Build() const;
};

struct SysAuxEntry {
    Bytes namePart; // after the length byte
    std::uint8_t station = 1; // short-record files only
    Bytes firstDevice;
    std::uint16_t firstWord = 1;
    std::uint8_t firstByte = 1;
    std::uint8_t secondByte = 7; // the whole byte: bit 0x80 flag, low 7 bits value
    Bytes secondDevice;
    std::uint16_t secondWord = 160;
};

struct SysAuxBlock {
    bool empty = false; // length 0, nothing more
    std::uint8_t flags = 0;
    Bytes extraDevice;
    std::vector<SysAuxEntry> entries;
    Bytes Build(bool longRecords, bool shortRecordStations) const;
};

struct SysSamplingEntry {
    Bytes namePart;
    std::uint8_t stationByte = 1; // short-record files; long files write an ignored byte
    std::uint8_t channelCount = 1;
    Bytes channelDevice;
    std::uint8_t dataType = 1;
    std::uint8_t flags = 0;
    Bytes trigger; // the device record, or the trigger word's two bytes
    Bytes bufferDevice;
    std::uint16_t bufferLength = 160;
};

struct SysSamplingBlock {
    bool empty = false;
    std::uint8_t enable = 0;
    Bytes samplingDevice;
    std::vector<SysSamplingEntry> entries; // in file order
    Bytes Build(bool longRecords) const;
};

// A whole file: the parts in file order; absent parts are empty.
struct SysFile {
    SysHeader header;
    Bytes unitBlock;
    Bytes systemBlock;
    Bytes auxBlock;
    Bytes samplingBlock;
    Bytes tail;
    Bytes Build() const;
};

// Writes bytes to a file; false on failure.
bool WriteBytesToFile(const std::string& path, const Bytes& bytes);
