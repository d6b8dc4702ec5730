/*
 * Prepares what the end-to-end tests and the demo run against: an installed program folder, the
 * bytes of a display system file, and sampling words in a simulated display's memory.
 * BuildSystemFile needs the folder that InstallProgram returned, because it loads the sample PLC
 * file list from there and has the project's writer resolve devices through it. The address given
 * to BuildSystemFile must also be given to PutSamplingBuffer, otherwise the system file points at
 * words that hold no buffer.
 */
#include "trend_install.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "plcinfo/sysfile/plc_file_lookup.h"
#include "plcinfo/devices/plc_info.h"
#include "plcinfo/sysfile/system_sample.h"
#include "app/plc_file_list.h"
#include "trendsetup/trendsetup_settings.h"
#include "trendsetup/read_command.h"

namespace {

const std::vector<const wchar_t*> FILES = {L"TrendSetup_V3.exe", L"QzZorUserIF.dll", L"QzTqWin.dll",
                                           L"QzTqWinEnu.dll",    L"QzTqWinJpn.dll",  L"QzZorLnSet.dll",
                                           L"RES_TRD_ENU.dll",   L"RES_TRD_JPN.dll"};
// The PLC type of the sample file whose DM device holds the buffers.
constexpr BYTE LINK_PLC_TYPE = 1;
constexpr BYTE DM_CODE = 0x10;

// The PLC-file lookups of the test process, for the system-file writer.
class CSampleLookup : public IPlcFileLookup {
public:
    // The file list is loaded once, here; the find and alias methods below only forward to it.
    CSampleLookup(const fs::path& programFolder, BYTE model) : m_family(ModelFamilyOf(model))
    {
        BYTE defaultType = 0;
        m_list.Load(CString(programFolder.wstring() + L"\\"), 0, defaultType, TREND_SETUP_SETTINGS.readPlcFileHeader);
        m_defaultType = defaultType;
    }
    CString FindPlcFilePath(BYTE type, BYTE model) const override { return m_list.FindPlcFilePath(type, model); }
    CString FindPlcFileName(BYTE type, BYTE model) const override { return m_list.FindPlcFileName(type, model); }
    BYTE ResolvePlcTypeAlias(BYTE code) const override { return m_list.ResolvePlcTypeAlias(code); }
    bool FindPlcTypeByOptionByte(BYTE code, BYTE& type) const override
    {
        return m_list.FindPlcTypeByOptionByte(code, type);
    }
    CString FormatErrorMessage(int code) const override { return CString(std::to_wstring(code)); }
    BYTE TextCharset() const override { return 1; }
    BYTE DefaultPlcType() const override { return m_defaultType; }
    BYTE ModelFamily() const override { return m_family; }
    // Messages are dropped so that no box waits for a user; a failed write shows only in the
    // writer's return code.
    void ShowMessage(const CString&) override {}
    void ShowMessageId(UINT) override {}

private:
    CPlcFileList m_list;
    BYTE m_defaultType = 0;
    BYTE m_family;
};

}  // namespace

fs::path InstallProgram(const fs::path& root)
{
    return InstallFiles(root, FILES);
}

std::wstring EnglishString(UINT id)
{
    return LibraryString(L"RES_TRD_ENU.dll", id);
}

std::vector<std::uint8_t> BuildSystemFile(const fs::path& program, BYTE model, BYTE dataType,
                                           BYTE channelCount, int address)
{
    CSampleLookup lookup(program, model);
    // The registered pointer refers to a local object, so it has to be cleared before this
    // function returns.
    SetPlcFileLookup(&lookup);
    CPlcInfo unit0;
    unit0.LoadDeviceTable(LINK_PLC_TYPE, model, lookup.FindPlcFilePath(LINK_PLC_TYPE, model).c_str(),
                          lookup.FindPlcFileName(LINK_PLC_TYPE, model).c_str());
    SampleSystemFile sample;
    sample.modelCode = model;
    sample.dataType = dataType;
    sample.channelCount = channelCount;
    sample.bufferDeviceCode = DM_CODE;
    sample.bufferAddress = address;

    const fs::path file = program / L"sample_system.bin";
    std::vector<std::uint8_t> bytes;
    // Zero means success. Any other result leaves `bytes` empty, which callers check as the sign
    // of failure.
    if (WriteSampleSystemFile(CString(file.wstring()), unit0, sample) == 0) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The input stream's scope has ended, so the file is closed by now; Windows could refuse to
    // delete it while open. A file that was never created is no error here.
    fs::remove(file);
    SetPlcFileLookup(nullptr);
    return bytes;
}

// Header offsets from `address`: 0 to 3 magic, 4 setting, 6 record count, 7 newest index; word 5
// is not written. Records follow from offset 8 in index order, not by age: with 7 records and
// newest 2, the oldest is record 3.
void PutSamplingBuffer(DisplayImage& image, unsigned address, const char* magic, WORD setting,
                       const std::vector<std::vector<WORD>>& records, WORD newest)
{
    // `magic` needs at least eight characters, packed two to a word with the first in the high
    // byte: "tr" gives 0x7472, "rt" gives 0x7274. The BYTE casts keep a negative char from
    // spilling into the other byte.
    for (unsigned i = 0; i < 4; ++i)
        image.wordMemory[address + i] =
            static_cast<WORD>((static_cast<BYTE>(magic[2 * i]) << 8) | static_cast<BYTE>(magic[2 * i + 1]));
    image.wordMemory[address + 4] = setting;
    image.wordMemory[address + 6] = static_cast<WORD>(records.size());
    image.wordMemory[address + 7] = newest;
    // Records are packed without gaps: at address 1000 with two words each, record 1 starts at
    // 1010.
    unsigned at = address + 8;
    for (const auto& record : records)
        for (WORD word : record)
            image.wordMemory[at++] = word;
}
