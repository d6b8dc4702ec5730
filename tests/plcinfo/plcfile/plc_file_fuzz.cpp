// Feeds arbitrary bytes to the header readers and the device-table loaders,
// the shared ones and the memory editor's, once as a whole file and once
// spliced into a well-formed sample, so that a short run also reaches the
// later sections.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plcinfo/plcfile/plc_file_header.h"
#include "plcinfo/plcfile/plc_info_load.h"
#include "tests/support/dvcsamples/dvc_samples.h"
#include "wordbank/plcform/plc_file.h"

namespace {

void ReadBoth(const std::string& bytes, int uiLanguage, BYTE model)
{
    {
        CPlcFileStream file(bytes);
        BYTE type = 0, option = 0, pbs = 0;
        std::vector<BYTE> models, extra, aliases;
        int error = 0;
        ReadPlcFileHeader(file, &type, &models, &extra, &aliases, &option, &pbs, uiLanguage, &error);
    }
    {
        CPlcFileStream file(bytes);
        CPlcInfo info;
        LoadDeviceTableFrom(info, 0x10, model, file, L"fuzz");
    }
    {
        CPlcFileStream file(bytes);
        BYTE type = 0, count = 0, codes[wordbank::MODEL_CODE_BUFFER_SIZE];
        int error = 0;
        wordbank::ReadPlcFileHeader(file, &type, codes, &count, uiLanguage, &error);
    }
    {
        CPlcFileStream file(bytes);
        wordbank::CPlcInfo info;
        if (wordbank::LoadDeviceTableFrom(info, 24, model, file, L"fuzz")) {
            // Every loaded kind answers its queries and formats its range.
            for (const wordbank::DeviceKindEntry& kind : info.deviceKinds) {
                info.GetDeviceText(kind.code, kind.lastAddress, 3);
                info.IsAddressRangeValid(kind.code, kind.lastAddress, 0xFFFFFFFF);
            }
        }
    }
}

const std::vector<std::string>& Templates()
{
    static const std::vector<std::string> templates = [] {
        std::vector<std::string> built;
        for (const DvcSample& sample : DvcSamples())
            built.push_back(sample.builder.Build());
        return built;
    }();
    return templates;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    int uiLanguage = static_cast<int>(size % 12);
    BYTE model = size > 0 ? data[0] : 0x31;
    ReadBoth(input, uiLanguage, model);

    if (size < 4)
        return 0;
    const std::string& base = Templates()[data[0] % Templates().size()];
    size_t at = (data[1] | (static_cast<size_t>(data[2]) << 8)) % (base.size() + 1);
    size_t removed = data[3] % 16;
    std::string spliced = base.substr(0, at) + input.substr(4) + (at + removed < base.size() ? base.substr(at + removed) : "");
    ReadBoth(spliced, uiLanguage, data[1]);
    return 0;
}
