/*
 * Runs opening, closing and the error texts of the display link against a fake library that
 * records the names of the calls made and returns scripted codes. A test sets library.results or
 * library.frames, makes one call of the link and compares the result, the detail and the call log.
 * OpenTest adds what opening needs: an application name, a dirty context and a known UI language.
 */
#include <cstring>
#include <string>
#include <vector>

#include "core/language.h"
#include "shell/display_session.h"
#include "tests/shell/link_test_fixture.h"

namespace {

using Log = std::vector<std::string>;

// The order matters: the failing cases below expect a leading part of this list, followed by the
// calls that undo it.
const Log FULL_OPEN = {"InitContext", "RegisterApplication", "SetLanguage", "Open",
                       "BeginAccess", "TqWinAutoSet",        "NotifyConnected"};

class OpenTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        SetHostResourceString(IDS_APPLICATION_NAME, L"TARVO");
        // Filling the context with 0xFF makes it visible whether opening clears it before
        // InitContext.
        std::memset(&LinkContext(), 0xFF, sizeof(CommContext));
        g_uiLanguage = 0;
    }
};

// A read cancelled while the display answered busy leaves that state behind;
// the next connection must not take a silent display for a busy one and
// wait for it without end.
TEST_F(OpenTest, NewConnectionForgetsTheBusyState)
{
    g_lastLinkResult = LINK_DISPLAY_STATUS;
    g_lastLinkStatus = DISPLAY_STATUS_BUSY;
    int detail = 0;
    ASSERT_EQ(0, OpenDisplayLink(nullptr, &detail));
    // The last scripted frame answers all further requests, so the display stays silent. With the
    // busy state forgotten, the ordinary limit of four sends applies, far below 50.
    library.frames = {LibraryCode(LINK_LIBRARY_TIMEOUT)};
    library.requests.clear();
    // Only an endless wait gets this far; it then ends as a cancel.
    library.cancelDuringSend = 50;
    EXPECT_EQ(LINK_NO_ANSWER, ReadDisplayInfo(nullptr, &detail));
    EXPECT_LT(library.requests.size(), 50u);
}

TEST_F(OpenTest, FailingStepsUndoExactlyWhatWasDone)
{
    // Only completed steps are undone: a failed Open needs no Close, a failed BeginAccess needs
    // Close alone, and a failed TqWinAutoSet needs EndAccess and then Close. RegisterApplication
    // may answer -10051 and opening goes on, while -10050 ends it. A failure returns -400 with the
    // library's code in detail.
    struct {
        const char* failing;
        int code;
        int result;
        int detail;
        Log log;
    } cases[] = {
        {"none", 0, 0, 0, FULL_OPEN},
        {"RegisterApplication", -10051, 0, 0, FULL_OPEN},
        {"RegisterApplication", -10050, -400, -10050, {"InitContext", "RegisterApplication"}},
        {"Open", -10003, -400, -10003, {"InitContext", "RegisterApplication", "SetLanguage", "Open"}},
        {"BeginAccess", -10004, -400, -10004,
         {"InitContext", "RegisterApplication", "SetLanguage", "Open", "BeginAccess", "Close"}},
        {"TqWinAutoSet", -10101, -400, -10101,
         {"InitContext", "RegisterApplication", "SetLanguage", "Open", "BeginAccess", "TqWinAutoSet",
          "EndAccess", "Close"}},
        {"TqWinAutoSet", -10053, -400, -10053,
         {"InitContext", "RegisterApplication", "SetLanguage", "Open", "BeginAccess", "TqWinAutoSet",
          "EndAccess", "Close"}},
        // Its result lands in detail but the connection is up.
        {"NotifyConnected", -7, 0, -7, FULL_OPEN},
        // Results of calls whose result is not looked at.
        {"InitContext", -1, 0, 0, FULL_OPEN},
        {"SetLanguage", -1, 0, 0, FULL_OPEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + " " + std::to_string(c.code));
        library.log.clear();
        library.results = {{c.failing, c.code}};
        // The odd start value proves that detail is written on success too.
        int detail = 99;
        EXPECT_EQ(OpenDisplayLink(nullptr, &detail), c.result);
        EXPECT_EQ(library.log, c.log);
        EXPECT_EQ(detail, c.detail);
    }
}

TEST_F(OpenTest, ContextIsZeroedAndNamedAndTheOwnerPassedOn)
{
    int owner = 0;
    int detail = 0;
    ASSERT_EQ(OpenDisplayLink(&owner, &detail), 0);
    EXPECT_TRUE(library.contextWasZeroAtInit);
    EXPECT_STREQ(LinkContext().appName, "TARVO");
    EXPECT_EQ(library.ownerSeen, &owner);
}

TEST_F(OpenTest, LongNameIsCutTo79Characters)
{
    SetHostResourceString(IDS_APPLICATION_NAME, std::wstring(100, L'N'));
    int detail = 0;
    ASSERT_EQ(OpenDisplayLink(nullptr, &detail), 0);
    // The name is cut to fit with its terminator; since SetUp filled the context with 0xFF, a
    // missing terminator would show up as extra characters.
    EXPECT_EQ(std::string(LinkContext().appName), std::string(79, 'N'));
}

TEST_F(OpenTest, LibraryLanguageOfEveryUiLanguage)
{
    // Indexed by UI language. The numbering differs from 5 on: 5 and 6 fall back to 0, 8 becomes
    // 6, 9 becomes 5 and 10 becomes 8. The loop also tries -1 and 11, which lie outside the table
    // and must give 0.
    const int expected[] = {0, 1, 2, 3, 4, 0, 0, 7, 6, 5, 8};
    for (int ui = -1; ui <= 11; ++ui) {
        g_uiLanguage = ui;
        int detail = 0;
        ASSERT_EQ(OpenDisplayLink(nullptr, &detail), 0);
        EXPECT_EQ(library.languageSet, ui >= 0 && ui <= 10 ? expected[ui] : 0) << "UI language " << ui;
    }
}

// A failing EndAccess must not keep Close from running. The result stays 0 even though both calls
// fail, so the code of Close is found only in detail.
TEST_F(LinkTest, CloseEndsAccessAndPassesTheCloseResult)
{
    library.results = {{"EndAccess", -3}, {"Close", -10009}};
    int detail = 0;
    EXPECT_EQ(CloseDisplayLink(&detail), 0);
    EXPECT_EQ(library.log, (Log{"EndAccess", "Close"}));
    EXPECT_EQ(detail, -10009);
}

TEST_F(LinkTest, CommErrorTexts)
{
    const struct {
        UINT id;
        const wchar_t* text;
    } strings[] = {
        {30048, L"memory"}, {30049, L"write"}, {30050, L"no answer"}, {30051, L"s1"}, {30052, L"s2"},
        {30053, L"s17"},    {30054, L"s23"},   {30055, L"s32"},       {30056, L"s48"}, {30057, L"s64"},
        {30058, L"status %d"},
    };
    for (const auto& s : strings)
        SetHostResourceString(s.id, s.text);
    library.errorText = "library says no";

    // Detail matters for two results: -200 chooses the text by display status, and -400 asks the
    // library for it. An unlisted status such as 99 is put into the "status %d" text, but 80
    // shares the no-answer text. Results with no text of their own, such as 1 and -2, also fall
    // back to that one.
    struct {
        int result;
        int detail;
        const wchar_t* text;
    } cases[] = {
        {0, 0, L""},         {-900, 0, L""},       {-3, 0, L"memory"},   {-4, 0, L"write"},
        {-400, -10012, L"library says no"},        {-200, 0, L""},       {-200, 1, L"s1"},
        {-200, 2, L"s2"},    {-200, 17, L"s17"},   {-200, 23, L"s23"},   {-200, 32, L"s32"},
        {-200, 48, L"s48"},  {-200, 64, L"s64"},   {-200, 80, L"no answer"},
        {-200, 99, L"status 99"},                  {-100, -10012, L"no answer"},
        {-300, 0, L"no answer"},                   {1, 0, L"no answer"}, {-2, 0, L"no answer"},
    };
    for (const auto& c : cases) {
        // The old content must be replaced even where the expected text is empty, as for 0 and
        // -900.
        CString text = L"stale";
        GetCommErrorText(text, c.result, c.detail);
        EXPECT_EQ(std::wstring(text), c.text) << c.result << " / " << c.detail;
    }
}

TEST_F(LinkTest, LibraryTextFillingTheWholeBufferIsReadNoFurther)
{
    // A text this long leaves no room for a terminator, so the reader has to stop at the buffer
    // size.
    library.errorText = std::string(UIF_ERROR_TEXT_SIZE, 'x');
    CString text;
    GetCommErrorText(text, -400, -1);
    EXPECT_EQ(std::wstring(text), std::wstring(UIF_ERROR_TEXT_SIZE, L'x'));
}

// Cancel (-900) has an empty text and shows no message; the time-out shows exactly one.
TEST_F(LinkTest, ShowCommErrorIsSilentOnlyForCancel)
{
    SetHostResourceString(30050, L"no answer");
    ShowCommError(-900, 0);
    EXPECT_TRUE(host.messages.empty());
    ShowCommError(-100, LINK_LIBRARY_TIMEOUT);
    EXPECT_EQ(host.messages, (std::vector<std::wstring>{L"no answer"}));
}

} // namespace
