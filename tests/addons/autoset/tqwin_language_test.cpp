// The resource library chosen by the system language when the context's
// language has none. Wine takes the system language from the locale of the
// process's environment, so ctest runs this program once per locale
// (LC_ALL=zh_TW.UTF-8 gives 0x0404, LC_ALL=ja_JP.UTF-8 gives 0x0411).
#include <gtest/gtest.h>

#include <windows.h>

#include <future>

#include "addons/autoset/resource.h"
#include "platform/qzzoruserif/comm_context.h"
#include "tests/addons/autoset/tqwin_session.h"
#include "tests/addons/autoset/tqwin_test_support.h"
#include "tests/support/display_sim_process.h"

namespace {

const wchar_t JAPANESE_TITLE[] = L"自動接続";
const wchar_t ENGLISH_TITLE[] = L"Automatic Connection";
constexpr int SIMPLIFIED_CHINESE = 2;

struct FallbackCase {
    ResourceCopies resources;
    const wchar_t* title;
};

// The context asks for Simplified Chinese, which is never installed. A copy
// of the Japanese library stands for the Traditional Chinese one, so the
// dialog's title shows which library was taken.
std::vector<FallbackCase> CasesFor(LANGID system)
{
    switch (system) {
    case 0x0404:
        return {{{{L"QzTqWinEnu.dll", L"QzTqWinEnu.dll"}, {L"QzTqWinJpn.dll", L"QzTqWinCht.dll"}}, JAPANESE_TITLE},
                {{{L"QzTqWinEnu.dll", L"QzTqWinEnu.dll"}}, ENGLISH_TITLE}};
    case 0x0411:
        return {{{{L"QzTqWinEnu.dll", L"QzTqWinEnu.dll"}, {L"QzTqWinJpn.dll", L"QzTqWinJpn.dll"}}, JAPANESE_TITLE},
                {{{L"QzTqWinEnu.dll", L"QzTqWinEnu.dll"}}, ENGLISH_TITLE}};
    default:
        return {};
    }
}

TEST(TqWinSystemLanguage, MissingLibraryFallsBackBySystemLanguageThenEnglish)
{
    const LANGID system = GetSystemDefaultLangID();
    const std::vector<FallbackCase> cases = CasesFor(system);
    ASSERT_FALSE(cases.empty()) << "system language 0x" << std::hex << system
                                << ": run with LC_ALL=zh_TW.UTF-8 or LC_ALL=ja_JP.UTF-8";
    DisplayImage image;
    image.modelCode = 0x31;
    CDisplaySimProcess display;
    ASSERT_TRUE(display.Start(image, {"--fault", "no-answer"}));
    SetEnvironmentVariableA("ZD_DISPLAY", display.Address().c_str());
    SetEnvironmentVariableA("ZD_DISPLAY_TIMEOUT_MS", "200");

    const fs::path folder = InstallTqWin("language", {});
    CTqWinSession session;
    ASSERT_TRUE(session.Load(folder.wstring()));
    for (const FallbackCase& c : cases) {
        for (const wchar_t* name : {L"QzTqWinEnu.dll", L"QzTqWinJpn.dll", L"QzTqWinCht.dll"})
            fs::remove(folder / name);
        for (const auto& [file, as] : c.resources)
            fs::copy_file(ProgramFolder() / file, folder / as);
        ASSERT_EQ(session.Open(SIMPLIFIED_CHINESE, AUTOSET_VARY_DATABITS), 0);
        std::future<int> result = std::async(std::launch::async, [&] { return session.AutoSet(); });
        HWND dialog = WaitForTopWindow(c.title, 20000);
        EXPECT_TRUE(dialog) << c.resources.size() << " libraries";
        if (dialog) {
            EXPECT_TRUE(ClickCancelWhenReady(dialog));
        }
        EXPECT_EQ(result.get(), -10053);
        session.Close();
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace
