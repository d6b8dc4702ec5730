// The communication-settings command: what it hands the settings library's
// dialog after a registration that worked and one that failed.
#include <cstring>
#include <string>
#include <vector>

#include "app/comm_settings.h"
#include "core/language.h"
#include "tests/shell/link_test_fixture.h"

namespace {

// Text and options are copied out of the pointer arguments, so the checks made after the command
// returns do not depend on buffers that may be gone.
struct DialogCall {
    CommContext* context = nullptr;
    std::wstring appName;
    OwnerWindow owner = nullptr;
    std::wstring text1, text2;
    std::vector<int> numbers;
    std::vector<WORD> options;
    std::string contextAppName;
};

// RecordDialog is a plain function with no argument for test data, so its calls land here; SetUp
// empties the list.
std::vector<DialogCall> g_calls;

int COMM_SETTINGS_CALL RecordDialog(CommContext* context, const wchar_t* appName, OwnerWindow owner,
                                    const wchar_t* text1, const wchar_t* text2, int number1, int number2,
                                    const WORD* options, int optionCount, int number3, int number4, int number5,
                                    int number6, int number7)
{
    DialogCall call;
    call.context = context;
    call.appName = appName;
    call.owner = owner;
    call.text1 = text1;
    call.text2 = text2;
    // Keeps the seven numbers in argument order, although the options and their count sit between
    // the second and the third: the 1 expected at index 5 is number6.
    call.numbers = {number1, number2, number3, number4, number5, number6, number7};
    call.options.assign(options, options + optionCount);
    if (context)
        call.contextAppName = context->appName;
    g_calls.push_back(call);
    return 1;
}

class CommSettingsTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        SetHostResourceString(IDS_APPLICATION_NAME, L"TARVO");
        // Filled with 0xFF beforehand, so a block that is zero at InitContext must have been
        // cleared by the command itself.
        std::memset(&LinkContext(), 0xFF, sizeof(CommContext));
        g_uiLanguage = 1;
        g_calls.clear();
    }
};

TEST_F(CommSettingsTest, DialogGetsTheProgramsArguments)
{
    // Serves just as a distinct address to pass as the owner window; its value is not used.
    int owner = 0;
    RunCommSettingsCommand(&owner, RecordDialog);
    ASSERT_EQ(1u, g_calls.size());
    const DialogCall& call = g_calls[0];
    EXPECT_EQ(&LinkContext(), call.context);
    EXPECT_EQ("TARVO", call.contextAppName);
    EXPECT_EQ(L"TARVO", call.appName);
    EXPECT_EQ(&owner, call.owner);
    EXPECT_EQ(L"", call.text1);
    EXPECT_EQ(L"", call.text2);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 1, 0}), call.numbers);
    // Comparing whole vectors checks the option count too, along with each option that must stay
    // 0.
    std::vector<WORD> options(COMM_SETTINGS_OPTION_COUNT, 0);
    options[4] = options[6] = options[16] = 1;
    EXPECT_EQ(options, call.options);
    // The block was filled afresh and registered in the program's language.
    EXPECT_TRUE(library.contextWasZeroAtInit);
    EXPECT_EQ((std::vector<std::string>{"InitContext", "RegisterApplication", "SetLanguage"}), library.log);
    EXPECT_EQ(LibraryLanguageOf(1), library.languageSet);
}

TEST_F(CommSettingsTest, FailedRegistrationOpensTheDialogWithoutTheBlock)
{
    // The scripted failure stops the sequence before SetLanguage, yet the dialog still opens, with
    // a null context and the application name.
    library.results = {{"RegisterApplication", -10050}};
    RunCommSettingsCommand(nullptr, RecordDialog);
    ASSERT_EQ(1u, g_calls.size());
    EXPECT_EQ(nullptr, g_calls[0].context);
    EXPECT_EQ(L"TARVO", g_calls[0].appName);
    EXPECT_EQ((std::vector<std::string>{"InitContext", "RegisterApplication"}), library.log);
}

}  // namespace
