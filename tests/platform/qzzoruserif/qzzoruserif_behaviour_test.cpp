// The library stand-in driven by ordinal, the way the programs call it,
// against a running simulated display.
#include "tests/platform/qzzoruserif/uif_by_ordinal.h"
#include "tests/support/display_sim_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The 0x12 at index 4 comes back at the same index of the answer, and the simulator counts the
// request under that number.
const BYTE INFO_REQUEST[] = {0x7E, 0x01, 0x00, 0x03, 0x12, 0x00, 0x01, 0x6F};
constexpr int INFO_ANSWER_LENGTH = 22;

// Appends the XOR of all characters of the body as two upper-case hex digits, then a CR. For the
// body "AB" that is 0x41 ^ 0x42 = 0x03, giving "AB03\r".
std::string TextCommand(const std::string& body)
{
    BYTE check = 0;
    for (const char c : body)
        check ^= static_cast<BYTE>(c);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", check);
    return body + digits + "\r";
}

// One loaded library and one simulator process serve all tests of the suite, while the context is
// made anew for each. Tests change the environment variables and the simulator's faults and line
// settings, so SetUp puts these back before each test rather than relying on the previous one to
// tidy up.
class UifTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(s_uif.Load());
        DisplayImage image;
        image.modelCode = 0x31;
        // These two words are what the text exchanges read back: 7472 for one word, 7472656E for
        // both.
        image.wordMemory = {{100, 0x7472}, {101, 0x656E}};
        s_sim = new CDisplaySimProcess;
        ASSERT_TRUE(s_sim->Start(image));
    }
    static void TearDownTestSuite()
    {
        delete s_sim;
        s_sim = nullptr;
    }
    void SetUp() override
    {
        SetEnvironmentVariableA("ZD_DISPLAY", s_sim->Address().c_str());
        SetEnvironmentVariableA("ZD_DISPLAY_TIMEOUT_MS", "300");
        // A null value removes the variable, so calls are logged only in the test that sets it.
        SetEnvironmentVariableA("ZD_UIF_LOG", nullptr);
        ASSERT_EQ(s_sim->Control("clear"), "ok");
        ASSERT_EQ(s_sim->Control("serial any"), "ok");
        // The library tells an initialised context from a zeroed one, and tests that skip
        // InitContext depend on this zero fill.
        std::memset(&m_context, 0, sizeof m_context);
    }
    void TearDown() override
    {
        // Closes what a test left open, also when an ASSERT ended it early. The result is ignored
        // because a test that has already closed its context gets UIF_ERR_NOT_OPEN here.
        s_uif.Close(&m_context);
    }

    // The open sequence of the programs up to the access.
    void OpenWithAccess()
    {
        // The order matters: registering and opening fail on a context that is not initialised,
        // access needs an open connection, and exchanges need access.
        ASSERT_EQ(s_uif.InitContext(&m_context, 2), 0);
        ASSERT_EQ(s_uif.RegisterApplication(&m_context, L"TARVO"), 0);
        ASSERT_EQ(s_uif.SetLanguage(&m_context, 0), 0);
        ASSERT_EQ(s_uif.Open(nullptr, &m_context), 0);
        ASSERT_EQ(s_uif.BeginAccess(&m_context), 0);
    }

    static UifByOrdinal s_uif;
    static CDisplaySimProcess* s_sim;
    CommContext m_context;
};

UifByOrdinal UifTest::s_uif;
CDisplaySimProcess* UifTest::s_sim = nullptr;

TEST_F(UifTest, ReadsDisplayInformationAndWordsFromTheDisplay)
{
    OpenWithAccess();
    BYTE answer[64];
    // The length works both ways: it carries the buffer size in and the answer's length out. It
    // therefore has to be set again before each further exchange.
    short length = sizeof answer;
    ASSERT_EQ(s_uif.ExchangeFrame(&m_context, INFO_REQUEST, sizeof INFO_REQUEST, answer, &length), 0);
    ASSERT_EQ(length, INFO_ANSWER_LENGTH);
    EXPECT_EQ(answer[4], 0x12);
    EXPECT_EQ(answer[5], 0);
    // This is the model code given to the simulator in SetUpTestSuite.
    EXPECT_EQ(answer[8], 0x31);

    const std::string request = TextCommand("?01WMR001000002");
    char reply[2048] = {};
    ASSERT_EQ(s_uif.ExchangeText(&m_context, -1, request.c_str(), reply, sizeof reply), 0);
    // The reply body has 14 characters, so substr(14, 2) picks the two check digits that
    // TextCommand adds and leaves out its CR. The library is thus expected to hand over the check
    // digits but not the line end.
    EXPECT_STREQ(reply, ("!01WMR7472656E" + TextCommand("!01WMR7472656E").substr(14, 2)).c_str());

    EXPECT_EQ(s_uif.EndAccess(&m_context), 0);
    EXPECT_EQ(s_uif.Close(&m_context), 0);
    // Exactly one request of this kind reached the display, so the library did not silently repeat
    // it.
    EXPECT_EQ(s_sim->Control("count 0x12"), "ok 1");
}

TEST_F(UifTest, NoAnswerTimesOutQuicklyAndTheNextExchangeWorks)
{
    OpenWithAccess();
    ASSERT_EQ(s_sim->Control("fault no-answer,times=1"), "ok");
    BYTE answer[64];
    short length = sizeof answer;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s_uif.ExchangeFrame(&m_context, INFO_REQUEST, sizeof INFO_REQUEST, answer, &length), UIF_ERR_TIMEOUT);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound lies 10 ms under the 300 ms set in SetUp, which leaves room for timer
    // rounding while still proving that the call waited.
    EXPECT_GE(waited, std::chrono::milliseconds(290));
    EXPECT_LT(waited, std::chrono::milliseconds(3000)) << "a loaded machine still answers well inside this";

    // A late answer must not be taken for the next one.
    ASSERT_EQ(s_sim->Control("fault delay=500,times=1"), "ok");
    length = sizeof answer;
    EXPECT_EQ(s_uif.ExchangeFrame(&m_context, INFO_REQUEST, sizeof INFO_REQUEST, answer, &length), UIF_ERR_TIMEOUT);
    // A different command is sent on purpose: the late answer would carry 0x12 at index 4, while
    // the right one carries 0x20.
    const BYTE end[] = {0x7E, 0x01, 0x00, 0x03, 0x20, 0x00, 0x01, 0x5D};
    // Room for the display to finish the delayed answer first.
    SetEnvironmentVariableA("ZD_DISPLAY_TIMEOUT_MS", "3000");
    length = sizeof answer;
    ASSERT_EQ(s_uif.ExchangeFrame(&m_context, end, sizeof end, answer, &length), 0);
    EXPECT_EQ(answer[4], 0x20);

    // Back to the short limit, so that the unanswered text request below fails after 300 ms
    // instead of three seconds.
    SetEnvironmentVariableA("ZD_DISPLAY_TIMEOUT_MS", "300");
    const std::string request = TextCommand("?01WMR001000001");
    char reply[64];
    ASSERT_EQ(s_sim->Control("fault no-answer,times=1,command=text"), "ok");
    EXPECT_EQ(s_uif.ExchangeText(&m_context, -1, request.c_str(), reply, sizeof reply), UIF_ERR_TIMEOUT);
}

// The line runs with the context's present settings, as the automatic
// connection setting changes them between probes.
TEST_F(UifTest, DisplayAnswersOnlyTheRightLineSettings)
{
    OpenWithAccess();
    // The first and last numbers match the baud code and parity set in the context below. SetUp's
    // "serial any" lifts the restriction again for the next test.
    ASSERT_EQ(s_sim->Control("serial 4,8,2"), "ok");
    BYTE answer[64];
    short length = sizeof answer;
    EXPECT_EQ(s_uif.ExchangeFrame(&m_context, INFO_REQUEST, sizeof INFO_REQUEST, answer, &length), UIF_ERR_TIMEOUT)
        << "default settings: 115200 bit/s, no parity";
    // The fields are changed directly in the open context, with no reopening, so the next exchange
    // must read them afresh.
    m_context.settings.baudCode = 4;
    m_context.settings.parity = 2;
    length = sizeof answer;
    EXPECT_EQ(s_uif.ExchangeFrame(&m_context, INFO_REQUEST, sizeof INFO_REQUEST, answer, &length), 0);
}

TEST_F(UifTest, OpenWithoutADisplayFails)
{
    ASSERT_EQ(s_uif.InitContext(&m_context, 2), 0);
    // A port nobody listens on: one the display had and gave up.
    CDisplaySimProcess gone;
    ASSERT_TRUE(gone.Start(DisplayImage()));
    // The address is copied before the process stops, and the variable is then pointed at it.
    // SetUp puts the shared simulator's address back for later tests.
    const std::string address = gone.Address();
    gone.Stop();
    SetEnvironmentVariableA("ZD_DISPLAY", address.c_str());
    EXPECT_EQ(s_uif.Open(nullptr, &m_context), UIF_ERR_CONNECT);
    SetEnvironmentVariableA("ZD_DISPLAY", "not an address");
    EXPECT_EQ(s_uif.Open(nullptr, &m_context), UIF_ERR_CONNECT);
}

// Frame answers by buffer size: the library never writes past the size the
// caller preset, and says so when the answer did not fit.
TEST_F(UifTest, FrameAnswerStaysInsideTheCallersBuffer)
{
    OpenWithAccess();
    // Each case gives the size preset by the caller, the result, and the length reported
    // afterwards. With 22 bytes to deliver, a size of 21 yields 21 bytes and an error, 22 fits
    // exactly, and 32 is lowered to 22.
    const struct {
        short size;
        int result;
        short length;
    } cases[] = {
        {0, UIF_ERR_INVALID_ARGUMENT, 0},
        {1, UIF_ERR_BUFFER_TOO_SMALL, 1},
        {INFO_ANSWER_LENGTH - 1, UIF_ERR_BUFFER_TOO_SMALL, INFO_ANSWER_LENGTH - 1},
        {INFO_ANSWER_LENGTH, 0, INFO_ANSWER_LENGTH},
        {INFO_ANSWER_LENGTH + 10, 0, INFO_ANSWER_LENGTH},
    };
    for (const auto& c : cases) {
        BYTE answer[64];
        std::memset(answer, 0xFF, sizeof answer);
        short length = c.size;
        EXPECT_EQ(s_uif.ExchangeFrame(&m_context, INFO_REQUEST, sizeof INFO_REQUEST, answer, &length), c.result)
            << "size " << c.size;
        EXPECT_EQ(length, c.length) << "size " << c.size;
        // A refused call may write nothing at all. In the other cases the bytes after the reported
        // length must keep their fill, even where the caller's size would have allowed more.
        const int written = c.result == UIF_ERR_INVALID_ARGUMENT ? 0 : c.length;
        for (int i = written; i < static_cast<int>(sizeof answer); ++i)
            ASSERT_EQ(answer[i], 0xFF) << "size " << c.size << " byte " << i;
        if (written > 0) {
            EXPECT_EQ(answer[0], 0x7E) << "size " << c.size;
        }
    }
}

TEST_F(UifTest, TextReplyStaysInsideTheCallersBuffer)
{
    OpenWithAccess();
    const std::string request = TextCommand("?01WMR001000001");
    // Ten characters of body and two check digits make n = 12.
    const std::string expected = "!01WMR7472" + TextCommand("!01WMR7472").substr(10, 2);
    const int n = static_cast<int>(expected.size());
    const struct {
        int size;
        int result;
        // With n = 12, a size of 11 holds ten characters and a terminator. A size of 12 holds the
        // full reply with no terminator, which still counts as success, and from 13 on the
        // terminator fits too.
        std::string text; // what the buffer holds up to its terminator or end
    } cases[] = {
        {0, UIF_ERR_INVALID_ARGUMENT, ""},
        {1, UIF_ERR_BUFFER_TOO_SMALL, ""},
        {n - 1, UIF_ERR_BUFFER_TOO_SMALL, expected.substr(0, n - 2)},
        {n, 0, expected}, // filled without its terminator
        {n + 1, 0, expected},
        {n + 20, 0, expected},
    };
    char unused[64];
    EXPECT_EQ(s_uif.ExchangeText(&m_context, -1, "?01WMR001000001", unused, sizeof unused), UIF_ERR_INVALID_ARGUMENT)
        << "a request without its CR";
    for (const auto& c : cases) {
        char reply[64];
        std::memset(reply, 0xFF, sizeof reply);
        EXPECT_EQ(s_uif.ExchangeText(&m_context, -1, request.c_str(), reply, c.size), c.result) << "size " << c.size;
        if (c.size > 0) {
            // The search for the terminator stops at the given size, since the exact fit has none
            // and reading the buffer as a plain C string would run on into the fill.
            EXPECT_EQ(std::string(reply, std::find(reply, reply + c.size, '\0')), c.text) << "size " << c.size;
        }
        for (int i = c.size; i < static_cast<int>(sizeof reply); ++i)
            ASSERT_EQ(static_cast<unsigned char>(reply[i]), 0xFF) << "size " << c.size << " byte " << i;
    }
}

// Unlike a text reply, an error text needs room for its terminator to succeed: size n is too small
// and n + 1 is the least that fits. A text cut short is still terminated, so size 1 gives an empty
// string and size n gives n - 1 characters.
TEST_F(UifTest, ErrorTextStaysInsideTheCallersBuffer)
{
    char full[80];
    ASSERT_EQ(s_uif.GetErrorText(UIF_ERR_TIMEOUT, full, sizeof full), 0);
    const int n = static_cast<int>(std::strlen(full));
    ASSERT_GT(n, 2);
    const struct {
        int size;
        int result;
    } cases[] = {{0, UIF_ERR_INVALID_ARGUMENT}, {1, UIF_ERR_BUFFER_TOO_SMALL}, {n, UIF_ERR_BUFFER_TOO_SMALL},
                 {n + 1, 0}, {80, 0}};
    for (const auto& c : cases) {
        // The buffer is larger than the largest size passed, 80, so 16 bytes of fill remain to
        // reveal an overrun even in that case.
        char text[96];
        std::memset(text, 0xFF, sizeof text);
        EXPECT_EQ(s_uif.GetErrorText(UIF_ERR_TIMEOUT, text, c.size), c.result) << "size " << c.size;
        if (c.size > 0) {
            EXPECT_EQ(std::string(text), std::string(full).substr(0, c.size - 1)) << "size " << c.size;
        }
        for (int i = c.size; i < static_cast<int>(sizeof text); ++i)
            ASSERT_EQ(static_cast<unsigned char>(text[i]), 0xFF) << "size " << c.size << " byte " << i;
    }
}

TEST_F(UifTest, EveryCodeHasItsOwnText)
{
    const int codes[] = {UIF_ERR_INVALID_ARGUMENT, UIF_ERR_NOT_OPEN,       UIF_ERR_CONNECT,
                         UIF_ERR_NO_ACCESS,        UIF_ERR_BUFFER_TOO_SMALL, UIF_ERR_ALREADY_OPEN,
                         UIF_ERR_NOT_INITIALISED,  UIF_ERR_TIMEOUT,        UIF_ERR_ALREADY_REGISTERED,
                         UIF_ERR_AUTOSET_FAILED,   UIF_ERR_CONNECTION_TYPE, UIF_ERR_DEVICE_LOCK};
    std::vector<std::string> texts;
    for (const int code : codes) {
        char text[80];
        ASSERT_EQ(s_uif.GetErrorText(code, text, sizeof text), 0) << code;
        texts.emplace_back(text);
    }
    char unknown[80];
    // A code the library does not know is no error: it gets a text too, which must differ from
    // those of the twelve known codes.
    ASSERT_EQ(s_uif.GetErrorText(-12345, unknown, sizeof unknown), 0);
    texts.emplace_back(unknown);
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_NE(texts[i], texts[j]) << i << " and " << j;
}

// This call reports the other way round from its neighbours: nonzero means success and 0 means
// failure.
TEST_F(UifTest, InstallFolderStaysInsideTheCallersBuffer)
{
    char folder[MAX_PATH];
    ASSERT_NE(s_uif.GetInstallFolder(nullptr, folder, sizeof folder), 0);
    const int n = static_cast<int>(std::strlen(folder));
    ASSERT_GT(n, 0);
    EXPECT_NE(folder[n - 1], '\\');
    // Size n lacks room for the terminator, so it fails like 0 and 1. A failure leaves the buffer
    // wholly untouched, whereas an error text that does not fit is cut short.
    for (const int size : {0, 1, n}) {
        char text[MAX_PATH + 8];
        std::memset(text, 0xFF, sizeof text);
        EXPECT_EQ(s_uif.GetInstallFolder(nullptr, text, size), 0) << "size " << size;
        for (std::size_t i = 0; i < sizeof text; ++i)
            ASSERT_EQ(static_cast<unsigned char>(text[i]), 0xFF) << "size " << size << " byte " << i;
    }
    // The exact fit is n + 1 bytes. The terminator lands at index n, so the byte at n + 1 must
    // keep its fill.
    char exact[MAX_PATH + 8];
    std::memset(exact, 0xFF, sizeof exact);
    EXPECT_NE(s_uif.GetInstallFolder(nullptr, exact, n + 1), 0);
    EXPECT_EQ(std::string(exact), folder);
    EXPECT_EQ(static_cast<unsigned char>(exact[n + 1]), 0xFF);
}

// Access is counted: two begins and one end leave a depth of one, so exchanges still work. The
// second end brings it to zero, and a third has nothing left to end.
TEST_F(UifTest, AccessNestsAndGuardsExchanges)
{
    ASSERT_EQ(s_uif.InitContext(&m_context, 2), 0);
    BYTE answer[64];
    short length = sizeof answer;
    EXPECT_EQ(s_uif.BeginAccess(&m_context), UIF_ERR_NOT_OPEN);
    ASSERT_EQ(s_uif.Open(nullptr, &m_context), 0);
    EXPECT_EQ(s_uif.Open(nullptr, &m_context), UIF_ERR_ALREADY_OPEN);
    EXPECT_EQ(s_uif.ExchangeFrame(&m_context, INFO_REQUEST, sizeof INFO_REQUEST, answer, &length), UIF_ERR_NO_ACCESS);
    EXPECT_EQ(s_uif.BeginAccess(&m_context), 0);
    EXPECT_EQ(s_uif.BeginAccess(&m_context), 0);
    EXPECT_EQ(s_uif.EndAccess(&m_context), 0);
    length = sizeof answer;
    EXPECT_EQ(s_uif.ExchangeFrame(&m_context, INFO_REQUEST, sizeof INFO_REQUEST, answer, &length), 0)
        << "the outer access still holds";
    EXPECT_EQ(s_uif.EndAccess(&m_context), 0);
    EXPECT_EQ(s_uif.EndAccess(&m_context), UIF_ERR_NO_ACCESS);
    EXPECT_EQ(s_uif.Close(&m_context), 0);
    EXPECT_EQ(s_uif.Close(&m_context), UIF_ERR_NOT_OPEN);
    length = sizeof answer;
    EXPECT_EQ(s_uif.ExchangeFrame(&m_context, INFO_REQUEST, sizeof INFO_REQUEST, answer, &length), UIF_ERR_NOT_OPEN);
}

// The auto-connect dialog exchanges through a byte copy of the caller's
// open context: the copy reaches the same connection and access, and a
// closed connection is gone for the copy too.
TEST_F(UifTest, ByteCopyOfAnOpenContextReachesTheSameConnection)
{
    ASSERT_EQ(s_uif.InitContext(&m_context, 2), 0);
    ASSERT_EQ(s_uif.Open(nullptr, &m_context), 0);
    ASSERT_EQ(s_uif.BeginAccess(&m_context), 0);
    CommContext copy;
    // Only the bytes are shared, not the address, so the library has to find the connection from
    // what the context holds.
    std::memcpy(&copy, &m_context, sizeof copy);
    BYTE answer[200];
    short length = sizeof answer;
    EXPECT_EQ(s_uif.ExchangeFrame(&copy, INFO_REQUEST, sizeof INFO_REQUEST, answer, &length), 0);
    // The count belongs to the connection: the begin through the copy raises it to two, the end
    // through the copy lowers it to one, and the end through the original to zero.
    EXPECT_EQ(s_uif.BeginAccess(&copy), 0) << "the copy nests in the original's access";
    EXPECT_EQ(s_uif.EndAccess(&copy), 0);
    EXPECT_EQ(s_uif.EndAccess(&m_context), 0);
    length = sizeof answer;
    EXPECT_EQ(s_uif.ExchangeFrame(&copy, INFO_REQUEST, sizeof INFO_REQUEST, answer, &length), UIF_ERR_NO_ACCESS)
        << "the access ended through the original is ended for the copy";

    // A second block opened beside it is a connection of its own.
    CommContext other{};
    ASSERT_EQ(s_uif.InitContext(&other, 2), 0);
    ASSERT_EQ(s_uif.Open(nullptr, &other), 0);
    EXPECT_EQ(s_uif.BeginAccess(&other), 0);
    // Closing the second connection must leave the first one open, which the successful close
    // below confirms.
    EXPECT_EQ(s_uif.Close(&other), 0);

    EXPECT_EQ(s_uif.Close(&m_context), 0);
    length = sizeof answer;
    EXPECT_EQ(s_uif.ExchangeFrame(&copy, INFO_REQUEST, sizeof INFO_REQUEST, answer, &length), UIF_ERR_NOT_OPEN);

    // A block zero-filled and made anew drops the connection it had opened.
    ASSERT_EQ(s_uif.Open(nullptr, &m_context), 0);
    // Copied again because the earlier bytes belong to the connection closed above. After the zero
    // fill the block itself no longer tells what it had opened, yet initialising it must still end
    // that connection, as the copy then finds.
    std::memcpy(&copy, &m_context, sizeof copy);
    std::memset(&m_context, 0, sizeof m_context);
    ASSERT_EQ(s_uif.InitContext(&m_context, 2), 0);
    EXPECT_EQ(s_uif.BeginAccess(&copy), UIF_ERR_NOT_OPEN);
}

TEST_F(UifTest, ContextSetUpRegistrationAndLanguage)
{
    EXPECT_EQ(s_uif.RegisterApplication(&m_context, L"TARVO"), UIF_ERR_NOT_INITIALISED);
    EXPECT_EQ(s_uif.Open(nullptr, &m_context), UIF_ERR_NOT_INITIALISED);
    ASSERT_EQ(s_uif.InitContext(&m_context, 2), 0);
    EXPECT_EQ(s_uif.RegisterApplication(&m_context, L"TARVO"), 0);
    EXPECT_EQ(s_uif.RegisterApplication(&m_context, L"TARVO"), UIF_ERR_ALREADY_REGISTERED);
    EXPECT_EQ(s_uif.SetLanguage(&m_context, 9), 0);
    EXPECT_EQ(m_context.languageIndex, 9);
    // Language indexes run from 0 to 9. The refused value 10 leaves the earlier 9 in place.
    EXPECT_EQ(s_uif.SetLanguage(&m_context, 10), UIF_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(m_context.languageIndex, 9);
    EXPECT_EQ(s_uif.IsAutoSetBlocked(&m_context), 0);
    DWORD value = 0;
    EXPECT_EQ(s_uif.QueryDword(&value), 0);
    EXPECT_NE(value, 0u);
}

TEST_F(UifTest, DeviceDataCarriesTheSettingsBlock)
{
    // Device numbers end at 255: reading 256 gives null here, and applying settings to it is
    // refused further down.
    ASSERT_EQ(s_uif.GetDeviceData(256), nullptr);
    BYTE* data = s_uif.GetDeviceData(3);
    ASSERT_NE(data, nullptr);
    // The same address comes back each time, so `data` can be used below to see settings applied
    // later.
    EXPECT_EQ(s_uif.GetDeviceData(3), data);
    CommSettingsBlock settings;
    std::memcpy(&settings, data + 24726, sizeof settings);
    // These defaults hold only while no settings have been applied to device 3 earlier in the same
    // process.
    EXPECT_EQ(settings.connectionType, CONNECTION_RS232C);
    EXPECT_EQ(settings.baudCode, 7);

    settings.baudCode = 4;
    settings.parity = 2;
    // A reserved byte is changed as well, so copying just the named fields would not be enough to
    // pass.
    settings.reserved134[10] = 0x5C;
    ASSERT_EQ(s_uif.ApplyDeviceSettings(3, &settings), 0);
    EXPECT_EQ(std::memcmp(data + 24726, &settings, sizeof settings), 0);
    EXPECT_EQ(s_uif.ApplyDeviceSettings(256, &settings), UIF_ERR_INVALID_ARGUMENT);

    // A context of device 3 takes the applied settings on refresh.
    ASSERT_EQ(s_uif.InitContext(&m_context, 2), 0);
    // The device is chosen after the initialisation, and the refresh then copies that device's
    // settings into the context.
    m_context.deviceNumber = 3;
    char scratch[80];
    ASSERT_EQ(s_uif.RefreshConnection(&m_context, 0, scratch), 0);
    EXPECT_EQ(std::memcmp(&m_context.settings, &settings, sizeof settings), 0);
}

// A file that cannot be opened gives an empty list, so a missing log fails the comparison instead
// of stopping the test.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(UifTest, CallLogShowsTheCallOrderAndNoData)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    // GetTempPathA ends its result with a backslash, so the name is simply appended. The name is
    // fixed, hence the deletion of a file left by an earlier run.
    const std::string log = std::string(folder) + "zd-uif-call-log.txt";
    DeleteFileA(log.c_str());
    // Set before the first library call, so that the initialisation appears as the first line.
    SetEnvironmentVariableA("ZD_UIF_LOG", log.c_str());

    OpenWithAccess();
    // The display reports a status in its answer, but the exchange itself succeeds, so both the
    // call and its log line give 0.
    ASSERT_EQ(s_sim->Control("fault status=23,times=1"), "ok");
    BYTE answer[64];
    short length = sizeof answer;
    EXPECT_EQ(s_uif.ExchangeFrame(&m_context, INFO_REQUEST, sizeof INFO_REQUEST, answer, &length), 0);
    char text[80];
    // Size 0 makes this call fail on purpose, which puts a negative result into the log.
    s_uif.GetErrorText(UIF_ERR_TIMEOUT, text, 0);
    s_uif.EndAccess(&m_context);
    s_uif.Close(&m_context);
    // Logging stops before the file is read and deleted, otherwise the Close in TearDown would
    // write to it again.
    SetEnvironmentVariableA("ZD_UIF_LOG", nullptr);

    // Each line holds the ordinal, the name and the result. The application name, the frame bytes
    // and the address must not appear, and comparing whole lines ensures that.
    const std::vector<std::string> expected = {
        "204 UifInitContext 0", "41 UifRegisterApplication 0", "153 UifSetLanguage 0",
        "8 UifOpen 0",          "59 UifBeginAccess 0",         "180 UifExchangeFrame 0",
        "70 UifGetErrorText -10001", "61 UifEndAccess 0",      "14 UifClose 0",
    };
    EXPECT_EQ(ReadLines(log), expected);
    DeleteFileA(log.c_str());
}

} // namespace
