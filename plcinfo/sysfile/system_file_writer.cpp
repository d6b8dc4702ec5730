// The writer of the display's system file: the ordinary header with an ANSI
// name, the system block of the model's layout and, for series-1 and
// long-record models, the auxiliary and sampling blocks. It never writes the
// extended header, the unit and target block or the 31-byte stretch of the
// multi-PLC models. The file is built in memory, written to a temporary file
// beside the target and moved over the target only when complete.
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "plcinfo/devices/device_address_bytes.h"
#include "plcinfo/sysfile/device_record.h"
#include "plcinfo/sysfile/plc_file_lookup.h"
#include "plcinfo/devices/plc_info.h"
#include "plcinfo/sysfile/system_data.h"
#include "platform/replacing_file.h"
#include "plcinfo/sysfile/system_name.h"
#include "core/display_model.h"
#include "core/language.h"

namespace {

// The first byte of every file written here, ahead of the time stamp.
constexpr BYTE FILE_TYPE = 4;
// A name's length byte counts its text and the charset byte, so the largest value is 65 and always
// fits in one byte.
constexpr size_t MAX_NAME_BYTES = 64;

// Collects the file's bytes; a device record that cannot be built fails the
// whole file (sticky, checked once at the end).
class CFileImage {
public:
    CFileImage(CPlcInfo& unit0, BYTE model) : m_unit0(unit0), m_model(model) {}

    // Keeps only the low eight bits of the value. U16 and U32 rely on that and pass their argument
    // on without masking it.
    CFileImage& U8(unsigned v)
    {
        m_bytes.push_back(static_cast<BYTE>(v));
        return *this;
    }
    // The high byte goes first, so 0x1234 is stored as 12 34. U32 builds on this and has the same
    // order.
    CFileImage& U16(unsigned v) { return U8(v >> 8).U8(v); }
    CFileImage& U32(unsigned v) { return U16(v >> 16).U16(v); }
    CFileImage& Zeros(size_t n)
    {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    CFileImage& Text(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    CFileImage& Device(const CDevice& device)
    {
        BYTE out[MAX_DEVICE_RECORD_SIZE];
        // A negative result adds no bytes and only sets m_failed. The calls chained after it still
        // append, so the image must not be used once the flag is set.
        const int n = BuildDeviceRecord(m_unit0, out, device, m_model, 0);
        if (n < 0)
            m_failed = true;
        else
            m_bytes.insert(m_bytes.end(), out, out + n);
        return *this;
    }
    // The word number of a display device's address in n bytes.
    CFileImage& EncodedAddress(BYTE code, int address, int n)
    {
        // The buffer limits n to 4; the callers pass 2 or 3.
        BYTE encoded[4];
        EncodeDeviceAddressBytes(encoded, code, address, n, &m_unit0);
        m_bytes.insert(m_bytes.end(), encoded, encoded + n);
        return *this;
    }
    // A name part: length byte (text bytes plus the charset byte, 0 for no
    // text), charset, text.
    CFileImage& NamePart(BYTE charset, const CString& name)
    {
        // The test for an empty name comes after encoding, because the length byte counts encoded
        // bytes and not characters. "Trend 1" in a single-byte code page gives the length 8, the
        // charset and 7 text bytes.
        const std::string text = EncodeNameText(CodePageOfCharset(charset), name, MAX_NAME_BYTES);
        if (text.empty())
            return U8(0);
        return U8(static_cast<unsigned>(text.size() + 1)).U8(charset).Text(text);
    }
    // Overwrites two bytes that are already in the image, so a placeholder must have been appended
    // at this offset first.
    void PatchU16(size_t at, unsigned v)
    {
        m_bytes[at] = static_cast<BYTE>(v >> 8);
        m_bytes[at + 1] = static_cast<BYTE>(v);
    }
    void PatchU32(size_t at, unsigned v)
    {
        PatchU16(at, v >> 16);
        PatchU16(at + 2, v);
    }

    std::vector<BYTE> m_bytes;
    bool m_failed = false;

private:
    // Held by reference and used by each device record, so the PLC information must outlive the
    // image.
    CPlcInfo& m_unit0;
    BYTE m_model;
};

void WriteValueTable(CFileImage& out, const CValueTable& table)
{
    // The length is in bytes: two for the key and three for the value. 13,107 entries give 65,535,
    // the most the 16-bit field can hold. A value of 0x123456 is written as 12, then 34 56.
    out.U16(static_cast<unsigned>(table.size() * 5));
    for (const auto& [key, value] : table)
        out.U16(key).U8(value >> 16).U16(value & 0xFFFF);
}

void WriteEntries(CFileImage& out, const SystemDeviceEntry (&table)[6])
{
    for (const SystemDeviceEntry& entry : table)
        out.Device(entry.device).U8(entry.attribute);
}

// The reader hands a bit device of systemDevice2 on as its code | 0x80 with
// the word of its address (the bit address / 16); the file holds the device
// itself. A code that names a kind of its own is taken as it stands.
CDevice SystemDevice2AsStored(const CDevice& device, const CPlcInfo& unit0)
{
    // Without the 0x80 mark the device is already in its stored form.
    if (!(device.deviceCode & 0x80))
        return device;
    CDevice stored = device;
    // A known code keeps its value even with 0x80 set, but its address is still turned back into a
    // bit address if it is a bit device.
    if (unit0.FindKind(device.deviceCode)) {
        if (!unit0.IsBitDevice(device))
            return device;
    } else {
        // The mark comes off only for the trial copy. If the remaining code is unknown or not a
        // bit device, the device goes out unchanged.
        stored.deviceCode = static_cast<BYTE>(device.deviceCode & 0x7F);
        if (!unit0.FindKind(stored.deviceCode) || !unit0.IsBitDevice(stored))
            return device;
    }
    // Undoes the division by 16: word 0x12 becomes bit address 0x120. The shift is done on an
    // unsigned value, so a large address does not overflow a signed one.
    stored.address = static_cast<int>(static_cast<DWORD>(device.address) << 4);
    return stored;
}

// The file is replaced only once every byte is written, so a failed write
// leaves the old file as it was.
bool WriteFileReplacing(const CString& path, const std::vector<BYTE>& bytes)
{
    CReplacingFile file;
    return file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

} // namespace

FileStamp CurrentLocalStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The Windows function takes the result first and the time second; the POSIX one takes them
    // the other way round.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0, so both are turned into calendar values here.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

// Returns 0 when the file is in place and -1 on failure. The short-record branch also changes this
// object: it normalizes systemFlags, sysByte5 and params2 as it writes, so the fields can differ
// after the call.
int CDisplaySystemData::WriteSystemFile(const CString& path, CPlcInfo* unit0, WORD revision, FileStampSource clock)
{
    try {
        IPlcFileLookup& app = PlcFileLookup();
        // Keeps a PLC information created here alive until the return, since unit0, info and the
        // image only point to it.
        std::unique_ptr<CPlcInfo> owned;
        // Device records depend on the device table of the first PLC type. A caller's object of
        // another type is reloaded in place, so the caller sees it changed afterwards.
        if (!unit0 || unit0->plcType != plcTypes[0]) {
            if (!unit0) {
                owned = std::make_unique<CPlcInfo>();
                unit0 = owned.get();
            }
            if (!unit0->LoadDeviceTable(plcTypes[0], modelCode, app.FindPlcFilePath(plcTypes[0], modelCode),
                                        app.FindPlcFileName(plcTypes[0], modelCode)))
                return -1;
        }
        CPlcInfo& info = *unit0;
        const BYTE model = modelCode;
        const bool longRecords = UsesLongDeviceRecords(model) != 0;
        const bool special = HasSpecialPlcType();
        // When this holds, 0xEE is written in place of params[3] in both layouts; the field itself
        // stays as it is.
        const bool stationEE = info.stationSetting.mode == 0 && (plcTypes[0] == 0x01 || special);
        CFileImage out(info, model);

        const FileStamp stamp = clock();
        const int twoDigitYear = stamp.year % 100;
        // The year counts from 1995 in the range 0 to 99: 1995 gives 0, 1999 gives 4 and 2024
        // gives 29. The month is stored from 0, so January is 0.
        out.U8(FILE_TYPE)
            .U8(twoDigitYear < 95 ? twoDigitYear + 5 : twoDigitYear - 95)
            .U8(stamp.month - 1)
            .U8(stamp.day)
            .U8(stamp.hour)
            .U8(stamp.minute);
        // NamePart puts a charset byte before any text, so the version written here has to be one
        // for which a reader expects that byte.
        out.U16(NEWEST_VERSION).NamePart(nameCharset, name).U8(plcTypes[0]).U8(model);

        if (longRecords) {
            out.U8(0x10).Zeros(3).Device(systemDevice1).Device(systemDevice2);
            // The params do not go out in array order: 2, 3, 0, 1, then 4, 5 and 7. The sixth
            // index follows much later, after the option byte and its device.
            out.U8(params[2]).U8(stationEE ? 0xEE : params[3]).U8(params[0]).U8(params[1]).U8(0);
            out.U8(params[4]).U8(params[5]).U8(params[7]).Zeros(3);
            out.U8(params2[3]).U8(params2[4]).Zeros(4).U8(info.numberSetting1.mode == 0 ? 0 : params2[6]);
            out.U16(sysWord1).U8(sysByte7);
            // The length field is present either way; 0 stands for a table that is not written.
            if (systemFlags & FLAG_VALUE_TABLE)
                WriteValueTable(out, valueTable);
            else
                out.U16(0);
            BYTE option = 0;
            if (systemFlags & FLAG_OPTION1)
                option |= 0x01;
            if (sysByte1)
                option |= 0x02;
            if (systemFlags & FLAG_OPTION4)
                option |= 0x04;
            // A series-3 model gets this bit only from revision 0x12 on; for other models the
            // revision does not matter.
            if (secondOptionEnabled && (!IsSeries3Model(model) || revision >= 0x12))
                option |= 0x08;
            if (special && IsSeries4Or5Model(model) && sysByte8)
                option |= 0x10;
            out.U8(option);
            // Tests the bit that was written and not secondOptionEnabled, so the device is there
            // exactly when the option byte announces it.
            if (option & 0x08)
                out.Device(secondOptionDevice);
            out.U8(params[6]);
            // The reader's mode 2 (a table with byte 2) is written back as it
            // was read.
            if (table1Mode == 1 || table1Mode == 2) {
                // The stored byte differs from the mode: mode 1 is written as 0, mode 2 as 2, and
                // 1 means that no table follows.
                out.U8(table1Mode == 2 ? 2 : 0);
                WriteEntries(out, table1);
            } else {
                out.U8(1);
            }
            out.U8(table2Mode);
            // Here the mode is stored as it is, and the entries follow for 1 and 2 only.
            if (table2Mode == 1 || table2Mode == 2)
                WriteEntries(out, table2);
            out.U8(addressFlags);
            // The low half of the flags calls for three bytes of address3 and the high half for
            // two of address2. Flags of 0x11 are thus followed by five bytes, and flags of 0 by
            // none.
            if (addressFlags & 0x0F)
                out.EncodedAddress(0xA6, address3, 3);
            if (addressFlags & 0xF0)
                out.EncodedAddress(0xA2, address2, 2);
            out.U8(optionDeviceMode);
            if (optionDeviceMode == 1)
                out.Device(optionDevice).U8(optionDeviceAttr);
            out.U8(auxDeviceFlag);
            if (auxDeviceFlag)
                out.Device(auxDevice);
        } else {
            const bool series01 = IsSeries0Or1Model(model) != 0;
            systemFlags &= static_cast<WORD>(~(0x0100 | 0x0200 | 0x0400 | 0x2000));
            WORD flags = systemFlags;
            // Bit 0x0040 is dropped from the local copy only, so systemFlags keeps it. The same
            // goes for bit 0x1000, which is set just in the file.
            if (IsUnsupportedModel(model))
                flags &= static_cast<WORD>(~0x0040);
            out.U16(flags | 0x1000);
            out.U8(sysByte1).U8(sysByte2).U8(sysByte3).U8(addressFlags);
            // Both addresses are written whatever addressFlags holds, unlike in the long layout,
            // so this stretch has a fixed size.
            out.EncodedAddress(0xF4, address3, 3).EncodedAddress(0xF2, address2, 2);
            out.U8(auxDeviceFlag).U8(1);
            // Four zero bytes take the device's place when there is none.
            if (auxDeviceFlag)
                out.Device(auxDevice);
            else
                out.Zeros(4);
            out.U8(sysByte4).U16(sysWord1);
            if (series01) {
                out.U8(0);
            } else {
                // The count is cut to one byte before it is used for both the count byte and the
                // copy, so the two agree.
                const size_t count = byteList.size() & 0xFF;
                out.U8(static_cast<unsigned>(count));
                out.m_bytes.insert(out.m_bytes.end(), byteList.begin(), byteList.begin() + static_cast<long>(count));
            }
            sysByte5 = 1;
            out.U16(sysWord2).U8(sysByte5).U8(series01 ? 0x10 : sysByte6).U8(sysByte7).U8(0);

            // The section's length is known only after its optional tables, so two zero bytes are
            // put here and filled in by PatchU16 below.
            const size_t lengthAt = out.m_bytes.size();
            out.U16(0);
            const size_t sectionStart = out.m_bytes.size();
            for (int i = 0; i < 8; ++i)
                out.U8(i == 3 && stationEE ? 0xEE : params[i]);
            // The station byte that leads a table: the first entry's station
            // when the flags ask for it, else 1.
            auto tableStation = [&](const SystemDeviceEntry(&table)[6]) {
                // Both bits of the mask are compared: 0x0020 alone selects the entry's station,
                // while 0x0030, 0x0010 and 0 give 1.
                return (systemFlags & 0x0030) == 0x0020 ? static_cast<unsigned>(table[0].device.station & 0xFF) : 1u;
            };
            const bool table1Written = !(table1Mode == 0 || special);
            // The byte is inverted: 0 announces a table and 1 says there is none.
            out.U8(table1Written ? 0 : 1);
            if (table1Written) {
                out.U8(tableStation(table1));
                WriteEntries(out, table1);
            }
            out.U8(table2Mode);
            if (special) {
                table2Mode = 0;
            } else if (table2Mode == 1) {
                out.U8(tableStation(table2));
                WriteEntries(out, table2);
            }
            out.U8(params2[0]).U8(params2[1]).U8(params2[2]);
            // The length leaves out its own two bytes. For a special PLC type without tables it is
            // 13: eight params, two table bytes and three of params2.
            out.PatchU16(lengthAt, static_cast<unsigned>(out.m_bytes.size() - sectionStart));

            // Bit 0x40 is cleared and 0x80 set in the member itself, so 0x41 becomes 0x81.
            params2[4] = static_cast<BYTE>((params2[4] & ~0x40) | 0x80);
            if (info.numberSetting1.mode == 0)
                params2[6] = 0;
            // From here each block starts with a number: 1 for these four bytes, 3 for the system
            // devices and 4 for the value table. A 0 closes the list.
            out.U8(1).U8(params2[3]).U8(params2[4]).U8(params2[5]).U8(params2[6]);
            // Only the short layout needs the second device converted back; the long one writes it
            // as it stands.
            out.U8(3).Device(systemDevice1).Device(SystemDevice2AsStored(systemDevice2, info));
            if (systemFlags & FLAG_VALUE_TABLE) {
                out.U8(4);
                WriteValueTable(out, valueTable);
            }
            out.U8(0);
            // This block comes after the closing 0 and not within the list, so it must stay below
            // it.
            if (series01) {
                out.U8(5).U8(optionDeviceMode);
                if (optionDeviceMode == 1)
                    out.Device(optionDevice).U8(optionDeviceAttr);
            }
        }

        if (IsSeries1Model(model) || longRecords) {
            // Both blocks below begin with their length, four bytes wide for long records and two
            // otherwise.
            const size_t lengthBytes = longRecords ? 4 : 2;
            // Fills in the length at the given offset, without counting the length field. It must
            // run right after a block's last byte, since it measures to the end of the image. With
            // both auxiliary settings off, the block is one zero byte and the length is 1.
            auto patchLength = [&](size_t at) {
                const size_t length = out.m_bytes.size() - at - lengthBytes;
                if (longRecords)
                    out.PatchU32(at, static_cast<unsigned>(length));
                else
                    out.PatchU16(at, static_cast<unsigned>(length));
            };

            size_t at = out.m_bytes.size();
            out.Zeros(lengthBytes);
            // One bit for each enabled setting. Bit 0x80 for the extra device is added only if at
            // least one is on, so that device never stands alone.
            BYTE auxFlags = static_cast<BYTE>((auxSettings[0].enabled ? 0x01 : 0) | (auxSettings[1].enabled ? 0x02 : 0));
            if (auxFlags && extraDeviceFlag)
                auxFlags |= 0x80;
            out.U8(auxFlags);
            if (auxFlags & 0x80)
                out.Device(extraDevice);
            for (const AuxSetting& aux : auxSettings) {
                // A disabled setting leaves no gap; the flags byte tells which ones follow.
                if (!aux.enabled)
                    continue;
                out.NamePart(aux.nameCharset, aux.name);
                // Short records put the station in a byte of its own before the device.
                if (!longRecords)
                    out.U8(aux.firstDevice.station & 0xFF);
                out.Device(aux.firstDevice).U16(aux.firstWord).U8(aux.firstByte);
                // Bit 7 carries the flag and the low seven bits the number: a set flag with 5
                // gives 0x85.
                out.U8((aux.secondFlag ? 0x80 : 0) | (aux.secondByte & 0x7F));
                out.Device(aux.secondDevice).U16(aux.secondWord);
            }
            patchLength(at);

            at = out.m_bytes.size();
            out.Zeros(lengthBytes);
            BYTE enable = 0;
            // Each key sets its own bit, so keys 0 and 2 give 0x05. Bit 7 is used for the sampling
            // device, so SAMPLING_SLOTS must not exceed 7.
            for (const auto& [key, setting] : samplingSettings)
                if (key < SAMPLING_SLOTS)
                    enable |= static_cast<BYTE>(1 << key);
            if (enable && samplingDeviceFlag)
                enable |= 0x80;
            out.U8(enable);
            if (enable & 0x80)
                out.Device(samplingDevice);
            for (const auto& [key, setting] : samplingSettings) {
                // Skips the same keys as the loop above, so the settings written match the bits in
                // the enable byte.
                if (key >= SAMPLING_SLOTS)
                    continue;
                const CSamplingSetting& s = *setting;
                out.NamePart(s.nameCharset, s.name);
                // The two layouts order the fields differently: the channel count comes before the
                // device in long records and after the data type in short ones.
                if (longRecords)
                    out.U8(0).U8(s.channelCount).Device(s.channelDevice).U8(s.dataType);
                else
                    out.U8(s.stationByte).Device(s.channelDevice).U8(s.dataType).U8(s.channelCount);
                out.U8(s.flags);
                // The flags byte just written tells a reader which of the two forms follows, a
                // device or a plain word.
                if (s.flags & CSamplingSetting::TRIGGER_BY_DEVICE)
                    out.Device(s.triggerDevice);
                else
                    out.U16(s.triggerWord);
                out.Device(s.bufferDevice).U16(s.bufferLength);
            }
            patchLength(at);
        }

        if (longRecords)
            out.U8(0xFF).U8(0xFF).U8(0xFF);
        // Checked before the disk is touched, so a device record that cannot be built leaves the
        // existing file alone.
        if (out.m_failed)
            return -1;
        return WriteFileReplacing(path, out.m_bytes) ? 0 : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}
