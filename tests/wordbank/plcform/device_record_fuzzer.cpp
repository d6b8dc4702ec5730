// Arbitrary bytes as a run of the editor's device records, for both 32-bit
// range PLC types and none; a decoded record must encode to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tests/wordbank/plcform/editor_plc_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static wordbank::CPlcInfo info;
    if (info.deviceKinds.empty()) {
        FillDisplayKinds(info);
        info.deviceKinds.push_back(EditorKind(0x8A, L"R", 2, 0, 0, 0xFFFF, 3, 0, 1));
        info.deviceKinds.push_back(EditorKind(0x10, L"X", 0, 5, 0, 0xFFF0, 0, 0, 3));
        info.deviceKinds.push_back(EditorKind(0x11, L"L", 2, 13, 1, 0xFFFF1, 0, 0, 2));
    }
    info.plcType = data[0] & 1 ? 0x20 : 24;
    const int withBit = data[0] >> 1 & 1;
    CByteCursor cursor(data + 1, size - 1);
    for (;;) {
        const size_t at = cursor.Position();
        BYTE code, bit;
        DWORD address;
        const int consumed = info.DecodeDeviceRecord(cursor, code, address, bit, withBit);
        if (consumed < 0)
            break;
        if (at + static_cast<size_t>(consumed) > size - 1)
            std::abort();
        // The double words of the 32-bit range are written in their halved
        // form whatever form they were read in; every other record comes
        // back byte for byte.
        if (code == 0x8A && info.plcType == 0x20)
            continue;
        BYTE again[wordbank::RECORD_MAX_SIZE];
        const int written = info.EncodeDeviceRecord(again, code, address, bit, withBit);
        if (written != consumed || std::memcmp(again, data + 1 + at, static_cast<size_t>(written)) != 0)
            std::abort();
    }
    return 0;
}
