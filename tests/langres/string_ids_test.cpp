// Every string a program can show is in both of its language libraries: the
// ids come from the program's resource header, and every id the shared code
// passes to a message box, a window text or a format must be one of them.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/language.h"
#include "plcinfo/sysfile/system_data.h"
#include "shell/display_link.h"
#include "tests/support/resource_library.h"
#include "trendsetup/trendsetup_settings.h"
#include "wordbank/wordbank_settings.h"

namespace {

// The string ids (IDS_*) a resource header defines, by name.
std::map<std::string, UINT> StringIdsOf(const char* header)
{
    std::map<std::string, UINT> ids;
    std::istringstream in(header);
    const std::regex define(R"(^\s*#define\s+(IDS_\w+)\s+(\d+)\b)");
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
        if (std::regex_search(line, match, define))
            ids[match[1]] = static_cast<UINT>(std::stoul(match[2]));
    return ids;
}

const char TREND_SETUP_RESOURCE_HEADER[] =
#include "trendsetup_resource_h.inc"
    ;

const char WORD_BANK_RESOURCE_HEADER[] =
#include "wordbank_resource_h.inc"
    ;

struct ProgramStrings {
    const char* name;
    const char* header;
    std::vector<const wchar_t*> libraries;
    std::vector<UINT> usedBySharedCode;
};

// The ids the program base shows for every program: its name, help file,
// work folder and the shared dialogs' texts, and the settings' ids that a
// program gives (0: the program has no such text).
std::vector<UINT> ProgramBaseIds(const ToolAppSettings& s)
{
    const ShellDialogIds& dialogs = *s.dialogIds;
    std::vector<UINT> ids = {IDS_APPLICATION_NAME, IDS_DEFAULT_HELP_FILE, s.workFolderNameId, s.workFolderErrorId,
                             dialogs.transfer.cancelledText, dialogs.password.mismatchText,
                             dialogs.password.characterText, dialogs.password.tooLongText};
    for (UINT optional : {s.busyDisplayId, s.busyOtherId, s.busyWaitId, s.errorCodeId})
        if (optional != 0)
            ids.push_back(optional);
    return ids;
}

ProgramStrings TrendSetupStrings()
{
    std::vector<UINT> used = ProgramBaseIds(TREND_SETUP_SETTINGS);
    used.insert(used.end(), {IDS_UNKNOWN_DEVICE_CODE, IDS_LINK_NO_MEMORY, IDS_LINK_SHORT_WRITE, IDS_LINK_NO_ANSWER,
                             IDS_LINK_STATUS_1, IDS_LINK_STATUS_2, IDS_LINK_STATUS_17, IDS_LINK_STATUS_23,
                             IDS_LINK_STATUS_32, IDS_LINK_STATUS_48, IDS_LINK_STATUS_64, IDS_LINK_STATUS_OTHER});
    return {"TrendSetup_V3", TREND_SETUP_RESOURCE_HEADER, {L"RES_TRD_ENU.dll", L"RES_TRD_JPN.dll"}, used};
}

// The editor reports link failures with texts of its own header.
ProgramStrings WordBankStrings()
{
    return {"WordBank_V3", WORD_BANK_RESOURCE_HEADER, {L"RES_WBK_ENU.dll", L"RES_WBK_JPN.dll"},
            ProgramBaseIds(WORD_BANK_SETTINGS)};
}

TEST(ProgramStringIds, EveryIdIsInBothLanguageLibraries)
{
    for (const ProgramStrings& program : {TrendSetupStrings(), WordBankStrings()}) {
        SCOPED_TRACE(program.name);
        const std::map<std::string, UINT> ids = StringIdsOf(program.header);
        ASSERT_FALSE(ids.empty());
        std::vector<UINT> values;
        for (const auto& [name, id] : ids)
            values.push_back(id);
        for (UINT used : program.usedBySharedCode)
            EXPECT_NE(std::find(values.begin(), values.end(), used), values.end())
                << "string " << used << " is shown but not in the resource header";
        for (const wchar_t* file : program.libraries) {
            CResourceLibrary library(file, true);
            ASSERT_TRUE(library.get());
            for (const auto& [name, id] : ids)
                EXPECT_FALSE(LoadText(library.get(), id).empty()) << name << " (" << id << ") missing";
        }
    }
}

}  // namespace
