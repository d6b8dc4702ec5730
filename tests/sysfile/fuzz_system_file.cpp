// Fuzz target: the system-file reader over arbitrary bytes. The first byte
// chooses the application's model family (and so the header form).
#include <cstddef>
#include <cstdint>

#include "plcinfo/system_data.h"
#include "tests/sysfile/display_info_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const BYTE families[] = {0, 0x31, 0x39, 0x49};
    FakeLookup app;
    app.family = families[data[0] & 3];
    LookupScope scope(app);
    auto info = MakeDisplayInfo();
    if (data[0] & 0x04)
        info->pbsEnabled = 1;
    CDisplaySystemData record;
    record.ReadSystemBytes(data + 1, size - 1, info.get());
    CDisplaySystemData copy;
    copy = record;
    return 0;
}
