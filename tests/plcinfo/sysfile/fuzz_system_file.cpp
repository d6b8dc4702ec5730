// Fuzz target: the system-file reader. Byte 0 chooses the application's
// model family (the header form) and how the rest is used: as a whole file,
// or as changes to a valid file of one layout, so that the fuzzer reaches
// the blocks behind the header as often as the header itself.
#include <cstddef>
#include <cstdint>

#include "plcinfo/sysfile/system_data.h"
#include "tests/support/sysfile_builder.h"
#include "tests/plcinfo/sysfile/display_info_fixture.h"

namespace {

Bytes Dev(bool longRecords, unsigned word)
{
    if (longRecords)
        return LongRecord(0, 1, WORD_CODE, word);
    return ShortRecord(WORD_CODE, {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)});
}

// A valid file with every block filled: short layout (model 0x10) or long
// layout (model 0x20).
Bytes ValidFile(bool longRecords)
{
    SysFile f;
    f.header.modelCode = longRecords ? 0x20 : 0x10;
    f.header.plcType = TEST_PLC_TYPE;
    f.header.namePart = AnsiName(0, "Fuzz");
    std::vector<SysDeviceEntry> table;
    for (unsigned i = 0; i < 6; ++i)
        table.push_back({Dev(longRecords, i), 1});
    if (longRecords) {
        SysLongBlock b;
        b.systemDevice1 = Dev(true, 1);
        b.systemDevice2 = Dev(true, 2);
        b.valueTable.entries = {{1, 2}};
        b.optionByte = 0x08;
        b.secondOptionDevice = Dev(true, 3);
        b.table1Byte = 0, b.table1 = table;
        b.table2Mode = 1, b.table2 = table;
        b.addressFlags = 0x11, b.address3 = {0, 0, 1}, b.address2 = {0, 2};
        b.optionDeviceMode = 1, b.optionDevice = Dev(true, 4);
        b.auxDeviceFlag = 1, b.auxDevice = Dev(true, 5);
        f.systemBlock = b.Build();
    } else {
        SysShortBlock b;
        b.auxDeviceFlag = 1, b.auxDevice = Dev(false, 5);
        b.table1Byte = 0, b.table1 = table;
        b.table2Mode = 1, b.table2 = table;
        b.systemDevice1 = Dev(false, 1);
        b.systemDevice2 = Dev(false, 2);
        b.valueTablePresent = true, b.systemFlags = 0x0800, b.valueTable.entries = {{1, 2}};
        b.skipped = {1, 2};
        b.optionPart = true, b.optionDeviceMode = 1, b.optionDevice = Dev(false, 4);
        f.systemBlock = b.Build();
    }
    SysAuxBlock aux;
    aux.flags = 0x83;
    aux.extraDevice = Dev(longRecords, 6);
    SysAuxEntry entry;
    entry.namePart = AnsiName(1, "Aux");
    entry.firstDevice = Dev(longRecords, 7);
    entry.secondDevice = Dev(longRecords, 8);
    aux.entries = {entry, entry};
    f.auxBlock = aux.Build(longRecords, !longRecords);
    SysSamplingBlock sampling;
    sampling.enable = 0x9F;
    sampling.samplingDevice = Dev(longRecords, 9);
    SysSamplingEntry setting;
    setting.namePart = AnsiName(1, "Trend");
    setting.channelDevice = Dev(longRecords, 10);
    setting.flags = 0x10;
    setting.trigger = Dev(longRecords, 11);
    setting.bufferDevice = Dev(longRecords, 12);
    sampling.entries = {setting, setting, setting, setting, setting};
    f.samplingBlock = sampling.Build(longRecords);
    return f.Build();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const BYTE families[] = {0, 0x31, 0x39, 0x49};
    static const Bytes validFiles[] = {ValidFile(false), ValidFile(true)};
    const BYTE mode = data[0];
    CFakeLookup app;
    app.family = families[mode & 3];
    CLookupScope scope(app);
    auto info = MakeDisplayInfo();
    if (mode & 0x04)
        info->pbsEnabled = 1;

    Bytes file(data + 1, data + size);
    if (mode & 0x08) {
        // Changes to a valid file: the input's bytes are XORed over it from
        // the front, and its length (at least the valid file's) cuts it.
        file = validFiles[(mode >> 4) & 1];
        for (std::size_t i = 1; i < size; ++i)
            file[(i - 1) % file.size()] ^= data[i];
        if (mode & 0x20)
            file.resize(file.size() - (size % file.size()));
    }
    CDisplaySystemData record;
    record.ReadSystemBytes(file.data(), file.size(), info.get());
    CDisplaySystemData copy;
    copy = record;
    return 0;
}
