// Binary device-address records of the editor: the code byte, the word
// number in the kind's address bytes (big-endian), and a bit byte for word
// kinds when asked. For PLC types 0x20 and 0x21 the double words of code
// 0x8A travel as code 0x86 with a halved word number.
#include "wordbank/plcform/editor_plc_info.h"

#include "plcinfo/devices/notation.h"

namespace wordbank {

namespace {

// Reads and writes device records for several kinds of source and destination through one decoder
// and one encoder. The decoding overloads wrap their source in a lambda that yields one byte at a
// time, and DecodeWith assembles the record from it. The write overloads let EncodeDeviceRecord
// fill a local buffer before anything goes out. Both directions depend on deviceKinds and plcType,
// so reader and writer must agree on them.
constexpr BYTE WIDE_CODE = 0x8A;
constexpr BYTE HALVED_CODE = 0x86;

size_t ReadFromFile(std::FILE* file, BYTE* buffer, size_t count)
{
    return file ? std::fread(buffer, 1, count, file) : 0;
}

}  // namespace

template <class NextByte>
int CPlcInfo::DecodeWith(NextByte next, BYTE& codeOut, DWORD& addressOut, BYTE& bitOut, int withBit) const
{
    BYTE code;
    if (!next(code))
        return RECORD_SOURCE_ENDED;
    bool halved = false;
    // The code is replaced before the kind lookup, so address size, notation and bit byte follow
    // kind 0x8A.
    if ((plcType == 0x20 || plcType == 0x21) && code == HALVED_CODE) {
        code = WIDE_CODE;
        halved = true;
    }
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return RECORD_UNKNOWN_CODE;
    const int n = kind->addressBytes;
    DWORD w = 0;
    // A DWORD holds four bytes, so a larger addressBytes still reads four. The bytes 01 2C give
    // 0x012C.
    for (int i = 0; i < n && i < 4; ++i) {
        BYTE b;
        if (!next(b))
            return RECORD_SOURCE_ENDED;
        w = w << 8 | b;
    }
    int consumed = 1 + (n < 4 ? n : 4);
    BYTE bit = NO_BIT;
    if (withBit && IsWordDevice(code)) {
        if (!next(bit))
            return RECORD_SOURCE_ENDED;
        ++consumed;
    }
    // The record holds twice the distance from 200, so 10 becomes 205.
    if (halved)
        w = w / 2 + k32BitRangeStart;
    // The outputs change only here: a failed decode leaves them as they were, though the source
    // has already moved on.
    codeOut = code;
    addressOut = WordToAddress(code, w);
    bitOut = bit;
    return consumed;
}

int CPlcInfo::DecodeDeviceRecord(std::FILE* source, BYTE& code, DWORD& address, BYTE& bit, int withBit) const
{
    return DecodeWith([source](BYTE& b) { return ReadFromFile(source, &b, 1) == 1; }, code, address, bit, withBit);
}

int CPlcInfo::DecodeDeviceRecord(IRecordFile& source, BYTE& code, DWORD& address, BYTE& bit, int withBit) const
{
    return DecodeWith([&source](BYTE& b) { return source.Read(&b, 1) == 1; }, code, address, bit, withBit);
}

int CPlcInfo::DecodeDeviceRecord(CByteCursor& source, BYTE& code, DWORD& address, BYTE& bit, int withBit) const
{
    return DecodeWith(
        [&source](BYTE& b) {
            b = source.U8();
            return source.Ok();
        },
        code, address, bit, withBit);
}

int CPlcInfo::EncodeDeviceRecord(BYTE* destination, BYTE code, DWORD address, BYTE bit, int withBit) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return 0;
    DWORD w = AddressToWord(code, address);
    const int n = kind->addressBytes < 4 ? kind->addressBytes : 4;
    BYTE written = code;
    // The test is on the word number, not the address: word 199 stays under 0x8A, while 205 goes
    // out under 0x86 as 410 - 400 = 10.
    if ((plcType == 0x20 || plcType == 0x21) && code == WIDE_CODE && w >= k32BitRangeStart) {
        written = HALVED_CODE;
        w = w * 2 - 2 * k32BitRangeStart;
    }
    int size = 0;
    destination[size++] = written;
    for (int i = n - 1; i >= 0; --i)
        destination[size++] = static_cast<BYTE>(w >> (8 * i));
    // Asks about the caller's code, not the written one, because the decoder decides on the bit
    // byte after restoring 0x8A.
    if (withBit && IsWordDevice(code))
        destination[size++] = bit;
    return size;
}

int CPlcInfo::WriteDeviceRecord(std::FILE* destination, BYTE code, DWORD address, BYTE bit, int withBit) const
{
    BYTE record[RECORD_MAX_SIZE];
    const int size = EncodeDeviceRecord(record, code, address, bit, withBit);
    // Tested before the destination, so an unknown code gives 0 even with a null file.
    if (size == 0)
        return 0;
    if (!destination || std::fwrite(record, 1, static_cast<size_t>(size), destination) != static_cast<size_t>(size))
        return RECORD_WRITE_FAILED;
    return size;
}

int CPlcInfo::WriteDeviceRecord(IRecordFile& destination, BYTE code, DWORD address, BYTE bit, int withBit) const
{
    BYTE record[RECORD_MAX_SIZE];
    const int size = EncodeDeviceRecord(record, code, address, bit, withBit);
    if (size == 0)
        return 0;
    return destination.Write(record, static_cast<size_t>(size)) ? size : RECORD_WRITE_FAILED;
}

}  // namespace wordbank
