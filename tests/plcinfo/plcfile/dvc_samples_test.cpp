// The generated sample files must stay readable by both readers: the demo
// and the end-to-end tests of the programs start from them.
#include "tests/support/dvcsamples/dvc_samples.h"

#include <gtest/gtest.h>

#include "plcinfo/plcfile/plc_file_header.h"
#include "plcinfo/devices/plc_info.h"
#include "wordbank/plcform/plc_file.h"
#include "tests/plcinfo/plcfile/temp_folder.h"

namespace {

// Takes each sample through the same two steps: the header reader yields type and name, and both
// are handed to the table loader together with model 0x31. The kinds loaded are then compared with
// those the sample's builder was given.
TEST(DvcSamples, EverySampleReadsAndLoadsForModel31)
{
    CTempFolder folder;
    ASSERT_TRUE(WriteDvcSamples(folder.Path("PLCFiles")));
    // Keeps the loop from passing for want of data: an empty sample list, or one without a type 24
    // file, fails at the end.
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
        // Entries coded 254 or 255 must not come out of the loader as kinds, so they are left out
        // of the expected list.
        for (const DvcKind& kind : sample.builder.kinds)
            if (kind.code != 255 && kind.code != 254)
                want.push_back(kind);
        // The block is matched by its text, exactly "31", and its kinds are added unfiltered. They
        // follow the common ones because the comparison below goes by position.
        for (const DvcModelBlock& block : sample.builder.modelBlocks)
            if (block.modelLine == "31")
                want.insert(want.end(), block.kinds.begin(), block.kinds.end());
        // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
        ASSERT_EQ(want.size(), info.deviceKinds.size());
        for (size_t i = 0; i < want.size(); ++i) {
            // The builder's name is widened character by character, which matches plain ASCII
            // names without a code page conversion.
            EXPECT_EQ(std::wstring(want[i].name.begin(), want[i].name.end()), std::wstring(info.deviceKinds[i].name));
            EXPECT_EQ(want[i].firstPacked, info.deviceKinds[i].firstAddress) << want[i].name;
            EXPECT_EQ(want[i].lastPacked, info.deviceKinds[i].lastAddress) << want[i].name;
        }
    }
    EXPECT_TRUE(hasType24);
}

// Loads one file through two separate classes of the same name, the editor's in wordbank and the
// shared one outside it. The type and name from the editor's header reader feed both loaders, so a
// difference in the tables comes from the loaders themselves.
TEST(DvcSamples, TheEditorReadsTheDisplaySampleAsTheSharedLoaderDoes)
{
    CTempFolder folder;
    ASSERT_TRUE(WriteDvcSamples(folder.Path("PLCFiles")));
    const std::wstring path = (folder.Path("PLCFiles") / "ZD_DISPLAY.DVC").wstring();
    // The editor's reader fills a fixed array and a count where the shared one fills vectors, so
    // the array is given the size that reader's own constant states.
    BYTE type = 0, count = 0, codes[wordbank::MODEL_CODE_BUFFER_SIZE];
    int error = 0;
    const CString name = wordbank::ReadPlcFileHeader(path.c_str(), &type, codes, &count, 0, &error);
    ASSERT_FALSE(name.empty()) << error;
    EXPECT_EQ(24, type);
    wordbank::CPlcInfo editor;
    ASSERT_EQ(1, editor.LoadDeviceTable(type, 0x31, path.c_str(), name)) << editor.lastError;
    CPlcInfo shared;
    ASSERT_TRUE(shared.LoadDeviceTable(type, 0x31, path.c_str(), name));
    ASSERT_EQ(shared.deviceKinds.size(), editor.deviceKinds.size());
    for (size_t i = 0; i < shared.deviceKinds.size(); ++i) {
        EXPECT_EQ(shared.deviceKinds[i].code, editor.deviceKinds[i].code);
        EXPECT_EQ(shared.deviceKinds[i].lastAddress, editor.deviceKinds[i].lastAddress);
        EXPECT_EQ(shared.deviceKinds[i].flags, editor.deviceKinds[i].flags);
    }
    // What the device entry needs of it.
    EXPECT_EQ(1, editor.IsCommonDevice(0xA6));
    EXPECT_EQ(1, editor.UsesHexDigits(0xA7, 0));
    EXPECT_EQ(1, editor.IsHiddenDevice(0xA8));
    // The largest address has to lie above 9999, so it needs at least five decimal digits.
    EXPECT_GT(editor.GetMaxAddress(0xA9), 9999u);
    // The counterpart to 0xA6 above: an editor that called every kind common would fail here.
    EXPECT_EQ(0, editor.IsCommonDevice(0xAA));
}

}  // namespace
