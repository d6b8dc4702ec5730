// Arbitrary typed device texts against the editor's device table, by every
// usage the editor knows; a parsed text must format and parse back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/plcinfo/devices/fuzz_text.h"
#include "tests/wordbank/plcform/editor_plc_fixture.h"

namespace {

// The table mixes bit and word kinds, several notations and first addresses of 0 and 1, so that
// many parsing paths can be reached.
void FillTable(wordbank::CPlcInfo& built)
{
    FillDisplayKinds(built);
    // This has to follow FillDisplayKinds, which sets the type to 24.
    built.plcType = 0x20;
    built.deviceKinds.push_back(EditorKind(0x8A, L"R", 2, 0, 0, 399, 3, KIND_COMMON, 1));
    built.deviceKinds.push_back(EditorKind(0x10, L"X", 0, 5, 0, 0xFF0));
    built.deviceKinds.push_back(EditorKind(0x11, L"B", 3, 13, 1, 0xFFF1, 0, KIND_COMMON));
    built.deviceKinds.push_back(EditorKind(0x12, L"T", 2, 15, 0, 0x1FFF, 0, KIND_USAGE_15));
    // The last address is the largest DWORD, so a run near it tests the end arithmetic. Notation
    // 30 keeps this kind out of the round trip below.
    built.deviceKinds.push_back(EditorKind(0x13, L"Z", 2, 30, 0, 0xFFFFFFFF, 4, KIND_COMMON));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const int usages[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 100, 101};
    // Byte 0 picks the usage modulo the 14 entries, so 9 and 23 both give usage 14; byte 1 is the
    // run length, 0 to 255, and the rest is the text.
    const int usage = usages[data[0] % (sizeof usages / sizeof usages[0])];
    const DWORD count = data[1];
    const CString text = FuzzText(data + 2, size - 2);
    static wordbank::CPlcInfo info;
    // A static initializer runs once, so the table is built on the first input that gets here and
    // reused afterwards.
    static const bool filled = (FillTable(info), true);
    (void)filled;
    BYTE code = 0, bit = 0;
    DWORD address = 0;
    if (info.ParseDeviceText(text, code, address, bit, usage, count) != 0)
        return 0;
    // Notations the formatter writes come back as they went.
    if (info.GetNotation(code) <= 18) {
        BYTE code2 = 0, bit2 = 0;
        DWORD address2 = 0;
        // The same usage and count are passed again, so a text accepted once has no reason to be
        // refused the second time.
        if (info.ParseDeviceText(info.GetDeviceText(code, address, bit), code2, address2, bit2, usage, count) != 0 ||
            code2 != code || address2 != address || bit2 != bit)
            std::abort();
    }
    return 0;
}
