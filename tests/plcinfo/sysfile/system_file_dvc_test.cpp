// The writer and reader with PLC information loaded from a .DVC file: the
// read loads its own unit-0 information through the application's lookups.
#include <gtest/gtest.h>

#include "plcinfo/sysfile/system_data.h"
#include "plcinfo/sysfile/system_sample.h"
#include "tests/support/dvcsamples/dvc_samples.h"
#include "tests/plcinfo/sysfile/sysfile_fixture.h"

namespace {

// Writes a system file from PLC information loaded out of a sample .DVC file, then reads it back
// and compares chosen fields. Writer and reader each load that information, both by the path the
// lookups hold for type 1.
TEST(SystemFileWithDvc, SampleFileReadsBackThroughTheLookups)
{
    CTempFile folder("dvc");
    ASSERT_TRUE(WriteDvcSamples(folder.NarrowPath()));
    CFakeLookup app;
    app.paths[1] = CString((std::filesystem::path(folder.NarrowPath()) / "ZD_LINK.DVC").wstring());
    CLookupScope scope(app);

    CPlcInfo info;
    ASSERT_TRUE(info.LoadDeviceTable(1, 0x10, app.FindPlcFilePath(1, 0x10), app.FindPlcFileName(1, 0x10)));
    CTempFile file;
    SampleSystemFile sample;
    // Values set here and expected again after the read, so they must have passed through the
    // file.
    sample.bufferDeviceCode = 0x11;
    sample.bufferAddress = 500;
    ASSERT_EQ(0, WriteSampleSystemFile(file.Path(), info, sample));

    CDisplaySystemData data;
    // Without PLC information passed in, the read depends on the lookup scope still being alive.
    ASSERT_EQ(0, data.ReadSystemFile(file.Path()));
    EXPECT_TRUE(app.messageIds.empty());
    EXPECT_EQ(1, data.plcTypes[0]);
    const CSamplingSetting* s = data.FindSamplingSetting(0);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(2, s->channelCount);
    EXPECT_EQ(0x11, s->bufferDevice.deviceCode);
    EXPECT_EQ(500, s->bufferDevice.address);
    std::filesystem::remove_all(folder.NarrowPath());
}

} // namespace
