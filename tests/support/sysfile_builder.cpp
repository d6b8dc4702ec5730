/*
 * Turns structs that describe a display system file into its bytes. Each Build fills a new
 * CByteAppender and returns its buffer, so the order of the append calls is the file layout.
 * SysFile::Build builds the header itself but takes the other blocks as bytes, so a caller builds
 * those first and picks matching record forms for them. Numbers go out high byte first, except the
 * characters of Utf16Name. No range is checked: a value too wide for its field loses its upper
 * bits.
 */
#include "tests/support/sysfile_builder.h"

#include <fstream>

CByteAppender& CByteAppender::U8(unsigned v)
{
    // The cast keeps the low 8 bits, and the wider appenders rely on it: U16(0x1234) passes 0x12,
    // then the whole 0x1234, which is stored as 0x34.
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
}

CByteAppender& CByteAppender::U16(unsigned v)
{
    return U8(v >> 8).U8(v);
}

CByteAppender& CByteAppender::U24(unsigned v)
{
    return U8(v >> 16).U8(v >> 8).U8(v);
}

CByteAppender& CByteAppender::U32(unsigned v)
{
    return U8(v >> 24).U8(v >> 16).U8(v >> 8).U8(v);
}

CByteAppender& CByteAppender::Raw(const Bytes& b)
{
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
}

CByteAppender& CByteAppender::Text(const std::string& s)
{
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
}

Bytes ShortRecord(std::uint8_t code, const Bytes& valueBytes)
{
    return CByteAppender().U8(code).Raw(valueBytes).bytes;
}

Bytes LongRecord(std::uint8_t prefix, std::uint8_t station, std::uint8_t code, std::uint32_t value)
{
    return CByteAppender().U8(prefix).U8(station).U8(code).U32(value).bytes;
}

Bytes UnitRecord(std::uint8_t unitByte, const Bytes& sevenBytes)
{
    return CByteAppender().U8(unitByte).Raw(sevenBytes).bytes;
}

Bytes AnsiName(std::uint8_t charset, const std::string& text)
{
    return CByteAppender().U8(charset).Text(text).bytes;
}

Bytes Utf16Name(std::uint8_t charset, const std::u16string& text)
{
    CByteAppender w;
    w.U8(charset);
    // Works on UTF-16 units, so a character outside the basic plane goes out as two surrogates.
    // The unit 0x6E29 becomes 29 6E.
    for (char16_t c : text)
        w.U8(c & 0xFF).U8(c >> 8);
    return w.bytes;
}

Bytes OldName(const std::string& text)
{
    return CByteAppender().Text(text).bytes;
}

Bytes LengthPrefixed(const Bytes& namePart)
{
    // The length has one byte, so the name part must stay within 255 bytes for the two to agree.
    return CByteAppender().U8(static_cast<unsigned>(namePart.size())).Raw(namePart).bytes;
}

Bytes SysHeader::Build() const
{
    // The version follows 16 lead-in bytes in the extended form and 6 bytes in the ordinary one.
    CByteAppender w;
    if (extended)
        w.Raw(Bytes(16, 0xA5)); // ignored lead-in
    else
        w.U8(4).Raw({0x1F, 0x0B, 0x11, 0x08, 0x1E}); // file type and stamp, ignored
    w.U16(version);
    // An override changes this byte alone; the name part is still written whole. Because -1 means
    // no override, 0 can be forced as a length.
    w.U8(nameLengthOverride >= 0 ? static_cast<unsigned>(nameLengthOverride) : static_cast<unsigned>(namePart.size()));
    w.Raw(namePart).U8(plcType).U8(modelCode);
    return w.bytes;
}

Bytes SysUnitBlock::Build() const
{
    CByteAppender w;
    // Each type is followed by a filler byte, so the target count starts at offset 8 of the block.
    for (std::uint8_t type : plcTypes)
        w.U8(type).U8(0x77);
    w.U16(static_cast<unsigned>(targets.size()));
    for (const SysTarget& t : targets) {
        w.U16(t.number);
        // The length counts the prefix too: the name "AB" gives 3, the prefix, then the two
        // letters.
        if (t.name.empty())
            w.U8(0);
        else
            w.U8(static_cast<unsigned>(t.name.size() + 1)).U8(t.namePrefix).Text(t.name);
        w.U8(t.unit).U8(0x55).U16(t.value16).U8(t.valueByte).U8(t.connectionType).U32(t.ipAddress).U16(t.port);
    }
    return w.bytes;
}

Bytes SysValueTable::Build() const
{
    CByteAppender w;
    // An entry takes 5 bytes, 2 of key and 3 of value. Two entries and 3 stray bytes give M = 13,
    // and 13 / 5 still yields two entries.
    w.U16(static_cast<unsigned>(entries.size() * 5 + strayBytes.size()));
    for (const auto& [key, value] : entries)
        w.U16(key).U24(value);
    w.Raw(strayBytes);
    return w.bytes;
}

// Writes neither a count nor an end mark. The byte ahead of each table comes from the test and is
// not derived from the number of entries.
static void WriteEntries(CByteAppender& w, const std::vector<SysDeviceEntry>& entries)
{
    for (const SysDeviceEntry& e : entries)
        w.Raw(e.device).U8(e.attribute);
}

Bytes SysLongBlock::Build() const
{
    CByteAppender w;
    for (std::uint8_t b : lead)
        w.U8(b);
    w.Raw(systemDevice1).Raw(systemDevice2);
    // The long block stores params out of index order, with 0x99 as filler; the defaults give 01
    // EE 0A 81 99 here. params[6] follows only after the option device.
    w.U8(params[2]).U8(params[3]).U8(params[0]).U8(params[1]).U8(0x99);
    w.U8(params[4]).U8(params[5]).U8(params[7]).U8(0x99).U8(0x99).U8(0x99);
    // params2[0] to params2[2] and params2[5] are not written in this block: for entry 5 the two
    // separate bytes are used, so setting params2[5] has no effect here.
    w.U8(params2[3]).U8(params2[4]).U8(0x99).U8(params2Entry5High).U8(params2Entry5Low).U8(0x99).U8(params2[6]);
    if (stretch31)
        w.Raw(Bytes(31, 0x99));
    w.U16(sysWord1).U8(sysByte7).Raw(valueTable.Build());
    w.U8(optionByte).Raw(secondOptionDevice).U8(params[6]);
    if (extendedByte)
        w.U8(0x99);
    w.U8(table1Byte);
    WriteEntries(w, table1);
    w.U8(table2Mode);
    WriteEntries(w, table2);
    w.U8(addressFlags).Raw(address3).Raw(address2);
    w.U8(optionDeviceMode);
    // The attribute goes with the device: without one, only the mode byte is written, even if it
    // is not zero.
    if (!optionDevice.empty())
        w.Raw(optionDevice).U8(optionDeviceAttr);
    w.U8(auxDeviceFlag).Raw(auxDevice);
    return w.bytes;
}

Bytes SysShortBlock::Build() const
{
    CByteAppender w;
    w.U16(systemFlags).U8(sysByte1).U8(sysByte2).U8(sysByte3).U8(addressFlags);
    w.Raw(address3).Raw(address2).U8(auxDeviceFlag).U8(1).Raw(auxDevice);
    w.U8(sysByte4).U16(sysWord1).U8(static_cast<unsigned>(byteList.size())).Raw(byteList);
    w.U16(sysWord2).U8(sysByte5).U8(sysByte6).U8(sysByte7).U8(0);

    // Collected apart because its length is written ahead of it. With both tables empty it holds 8
    // + 1 + 1 + 3 = 13 bytes, so the length is 00 0D; a filled table adds its station byte and its
    // entries.
    CByteAppender section;
    for (std::uint8_t p : params)
        section.U8(p);
    section.U8(table1Byte);
    if (!table1.empty()) {
        section.U8(station1);
        WriteEntries(section, table1);
    }
    section.U8(table2Mode);
    if (!table2.empty()) {
        section.U8(station2);
        WriteEntries(section, table2);
    }
    section.U8(params2[0]).U8(params2[1]).U8(params2[2]);
    w.U16(static_cast<unsigned>(section.bytes.size())).Raw(section.bytes);

    w.U8(1).U8(params2[3]).U8(params2[4]).U8(params2[5]).U8(params2[6]).U8(3);
    w.Raw(systemDevice1).Raw(systemDevice2);
    if (valueTablePresent)
        w.U8(4).Raw(valueTable.Build());
    // An absent value table leaves no byte behind, but this part does: 0 stands for nothing
    // skipped.
    if (skipped.empty())
        w.U8(0);
    else
        w.U8(1).U16(static_cast<unsigned>(skipped.size())).Raw(skipped);
    if (optionPart) {
        w.U8(5).U8(optionDeviceMode);
        if (!optionDevice.empty())
            w.Raw(optionDevice).U8(optionDeviceAttr);
    }
    return w.bytes;
}

static Bytes WithLength(const Bytes& body, bool longRecords)
{
    // The length counts the body without itself: 13 bytes give 00 00 00 0D with long records and
    // 00 0D otherwise.
    CByteAppender w;
    if (longRecords)
        w.U32(static_cast<unsigned>(body.size()));
    else
        w.U16(static_cast<unsigned>(body.size()));
    return w.Raw(body).bytes;
}

Bytes SysAuxBlock::Build(bool longRecords, bool shortRecordStations) const
{
    // Returns before the flags and entries, so they are ignored. A block that merely has no
    // entries still holds its flags byte and has a length of at least 1.
    if (empty)
        return WithLength({}, longRecords);
    CByteAppender w;
    w.U8(flags).Raw(extraDevice);
    for (const SysAuxEntry& e : entries) {
        w.Raw(LengthPrefixed(e.namePart));
        if (shortRecordStations)
            w.U8(e.station);
        w.Raw(e.firstDevice).U16(e.firstWord).U8(e.firstByte).U8(e.secondByte);
        w.Raw(e.secondDevice).U16(e.secondWord);
    }
    return WithLength(w.bytes, longRecords);
}

Bytes SysSamplingBlock::Build(bool longRecords) const
{
    if (empty)
        return WithLength({}, longRecords);
    CByteAppender w;
    w.U8(enable).Raw(samplingDevice);
    for (const SysSamplingEntry& e : entries) {
        w.Raw(LengthPrefixed(e.namePart));
        // The forms differ in order as well as in the first byte: the channel count stands before
        // the device in long files and after the data type in short ones.
        if (longRecords)
            w.U8(0).U8(e.channelCount).Raw(e.channelDevice).U8(e.dataType);
        else
            w.U8(e.stationByte).Raw(e.channelDevice).U8(e.dataType).U8(e.channelCount);
        w.U8(e.flags).Raw(e.trigger).Raw(e.bufferDevice).U16(e.bufferLength);
    }
    return WithLength(w.bytes, longRecords);
}

Bytes SysFile::Build() const
{
    return CByteAppender()
        .Raw(header.Build())
        .Raw(unitBlock)
        .Raw(systemBlock)
        .Raw(auxBlock)
        .Raw(samplingBlock)
        .Raw(tail)
        .bytes;
}

bool WriteBytesToFile(const std::string& path, const Bytes& bytes)
{
    // Binary mode keeps a 0x0A byte from becoming 0D 0A on Windows. If the open fails, the write
    // does nothing and the result is false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
