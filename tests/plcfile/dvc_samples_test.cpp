// The generated sample files must stay readable by both readers: the demo
// and the end-to-end tests of the programs start from them.
#include "tests/dvcsamples/dvc_samples.h"

#include <gtest/gtest.h>

#include "plcinfo/plc_file_header.h"
#include "plcinfo/plc_info.h"
#include "tests/plcfile/temp_folder.h"

namespace {

TEST(DvcSamples, EverySampleReadsAndLoadsForModel31)
{
    TempFolder folder;
    ASSERT_TRUE(WriteDvcSamples(folder.Path("PLCFiles")));
    bool hasType24 = false;
    for (const DvcSample& sample : DvcSamples()) {
        SCOPED_TRACE(sample.fileName);
        std::wstring path = (folder.Path("PLCFiles") / sample.fileName).wstring();
        BYTE type = 0, option = 0, pbs = 0;
        std::vector<BYTE> models, extra, aliases;
        int error = 0;
        CString name = ReadPlcFileHeader(path.c_str(), &type, &models, &extra, &aliases, &option, &pbs, 0, &error);
        ASSERT_FALSE(name.empty()) << "error " << error;
        EXPECT_EQ(sample.builder.plcType, type);
        EXPECT_NE(models.end(), std::find(models.begin(), models.end(), 0x31));
        hasType24 |= type == 24;

        CPlcInfo info;
        ASSERT_TRUE(info.LoadDeviceTable(type, 0x31, path.c_str(), name)) << "lastError " << info.lastError;
        // Every kind of the common table and of the block for 0x31, with
        // the packed addresses the sample gives for its texts.
        std::vector<DvcKind> want;
        for (const DvcKind& kind : sample.builder.kinds)
            if (kind.code != 255 && kind.code != 254)
                want.push_back(kind);
        for (const DvcModelBlock& block : sample.builder.modelBlocks)
            if (block.modelLine == "31")
                want.insert(want.end(), block.kinds.begin(), block.kinds.end());
        ASSERT_EQ(want.size(), info.deviceKinds.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(std::wstring(want[i].name.begin(), want[i].name.end()), std::wstring(info.deviceKinds[i].name));
            EXPECT_EQ(want[i].firstPacked, info.deviceKinds[i].firstAddress) << want[i].name;
            EXPECT_EQ(want[i].lastPacked, info.deviceKinds[i].lastAddress) << want[i].name;
        }
    }
    EXPECT_TRUE(hasType24);
}

}  // namespace
