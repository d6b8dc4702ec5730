// zdauto against a small dialog program of its own, each in its own
// process under the same Wine session, the way the end-to-end tests use it.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "autotarget.h"
#include "tests/support/program_folder.h"
#include "tests/support/start_process.h"
#include "tools/automation/utf8_text.h"

namespace {

const wchar_t TITLE[] = L"ZD Automation Target";

std::wstring Quote(const std::wstring& arg)
{
    return L"\"" + arg + L"\"";
}

struct Handle {
    HANDLE h = nullptr;
    ~Handle()
    {
        if (h)
            CloseHandle(h);
    }
};

struct Outcome {
    DWORD exitCode = 0xFFFFFFFF;
    std::string output; // UTF-8, as zdauto prints it, with its error lines
};

// Runs zdauto with the arguments and collects its standard output.
Outcome RunZdauto(const std::vector<std::wstring>& args)
{
    std::wstring command = Quote((ProgramFolder() / L"zdauto.exe").wstring());
    for (const auto& arg : args)
        command += L" " + Quote(arg);

    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    Handle readEnd, writeEnd;
    Outcome outcome;
    if (!CreatePipe(&readEnd.h, &writeEnd.h, &inherit, 0)) {
        ADD_FAILURE() << "no pipe";
        return outcome;
    }
    SetHandleInformation(readEnd.h, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.h;
    startup.hStdError = writeEnd.h; // failures print their reason: kept out of the test log
    PROCESS_INFORMATION process{};
    if (!StartProcess(nullptr, command.data(), TRUE, 0, nullptr, startup, process)) {
        ADD_FAILURE() << "zdauto does not start";
        return outcome;
    }
    CloseHandle(writeEnd.h);
    writeEnd.h = nullptr;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd.h, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        outcome.output.append(buffer, got);
    WaitForSingleObject(process.hProcess, 30000);
    GetExitCodeProcess(process.hProcess, &outcome.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return outcome;
}

std::vector<uint8_t> FileBytes(const std::wstring& path)
{
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The target program, started fresh for each test and ended after it.
class ZdautoTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::wstring command = Quote((ProgramFolder() / L"autotarget.exe").wstring());
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        ASSERT_TRUE(StartProcess(nullptr, command.data(), FALSE, 0, nullptr, startup, m_target));
        const Outcome wait = RunZdauto({L"wait", TITLE, L"20000"});
        ASSERT_EQ(wait.exitCode, 0u) << "the target window did not appear";
    }

    void TearDown() override
    {
        if (!m_target.hProcess)
            return;
        if (WaitForSingleObject(m_target.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_target.hProcess, 99);
        WaitForSingleObject(m_target.hProcess, 5000);
        CloseHandle(m_target.hThread);
        CloseHandle(m_target.hProcess);
    }

    // The status text the target writes after each action; read until it
    // reaches the expected text, since some actions finish after zdauto.
    std::string StatusAfter(const std::string& expected)
    {
        std::string status;
        for (int i = 0; i < 50; ++i) {
            status = Text(IDC_STATUS);
            if (status == expected)
                break;
            Sleep(100);
        }
        return status;
    }

    std::string Text(int id)
    {
        const Outcome out = RunZdauto({L"text", TITLE, std::to_wstring(id)});
        EXPECT_EQ(out.exitCode, 0u) << "text of " << id;
        return out.output.empty() ? out.output : out.output.substr(0, out.output.size() - 1);
    }

    PROCESS_INFORMATION m_target{};
};

TEST_F(ZdautoTest, ControlsReachTheProgram)
{
    EXPECT_EQ(RunZdauto({L"click", TITLE, L"1000"}).exitCode, 0u);
    EXPECT_EQ(RunZdauto({L"click", TITLE, L"1000"}).exitCode, 0u);
    EXPECT_EQ(StatusAfter("clicks 2"), "clicks 2");

    EXPECT_EQ(RunZdauto({L"select", TITLE, L"1003", L"2"}).exitCode, 0u);
    EXPECT_EQ(StatusAfter("selected 2"), "selected 2");

    EXPECT_EQ(RunZdauto({L"settext", TITLE, L"1002", L"Tank 4"}).exitCode, 0u);
    EXPECT_EQ(StatusAfter("name Tank 4"), "name Tank 4");
    EXPECT_EQ(Text(IDC_NAME_EDIT), "Tank 4");

    EXPECT_EQ(RunZdauto({L"checked", TITLE, L"1008"}).output, "0\n");
    EXPECT_EQ(RunZdauto({L"click", TITLE, L"1008"}).exitCode, 0u);
    EXPECT_EQ(RunZdauto({L"checked", TITLE, L"1008"}).output, "1\n");

    const Outcome enabled = RunZdauto({L"enabled", TITLE, L"1000"});
    const Outcome disabled = RunZdauto({L"enabled", TITLE, L"1006"});
    EXPECT_EQ(enabled.output, "1\n");
    EXPECT_EQ(disabled.output, "0\n");
}

TEST_F(ZdautoTest, RefusedRequestsFailWithoutEffect)
{
    const struct {
        std::vector<std::wstring> args;
        DWORD exitCode;
    } cases[] = {
        {{L"click", TITLE, L"1006"}, 1},          // disabled button
        {{L"click", TITLE, L"4242"}, 1},          // no such control
        {{L"select", TITLE, L"1003", L"3"}, 1},   // past the last item
        {{L"wait", L"No Such Window", L"200"}, 1}, // time-out
        {{L"msgbox", L"200", L"1", TITLE}, 1},    // no box open
        {{L"click", TITLE, L"ten"}, 2},           // not a number
        {{L"select", TITLE, L"1003"}, 2},         // index missing
        {{L"key", TITLE, L"1002", L"999"}, 2},    // not a virtual key
        {{L"frobnicate"}, 2},
        {{}, 2},
    };
    for (const auto& c : cases) {
        std::wstring line;
        for (const auto& a : c.args)
            line += a + L" ";
        EXPECT_EQ(RunZdauto(c.args).exitCode, c.exitCode) << Utf8(line);
    }
    EXPECT_EQ(Text(IDC_STATUS), "ready");
}

TEST_F(ZdautoTest, ListViewRowsAcrossProcesses)
{
    const Outcome out = RunZdauto({L"list", TITLE, L"1004"});
    EXPECT_EQ(out.exitCode, 0u);
    EXPECT_EQ(out.output, "0\talpha\t12\n1\t" + Utf8(L"温度") + "\t-3\n2\t\t65535\n");
}

TEST_F(ZdautoTest, MessageBoxReadAndAnswered)
{
    EXPECT_EQ(RunZdauto({L"click", TITLE, L"1005"}).exitCode, 0u);
    // The box has the dialog's title: commands with a control id still
    // find the dialog.
    EXPECT_EQ(Text(IDC_STATUS), "ready");
    // The box has OK and Cancel only: Yes is refused and the box stays.
    EXPECT_EQ(RunZdauto({L"msgbox", L"5000", L"6", TITLE}).exitCode, 1u);
    EXPECT_EQ(RunZdauto({L"msgbox", L"300", L"2", L"Another Program"}).exitCode, 1u) << "caption filter";
    const Outcome answer = RunZdauto({L"msgbox", L"5000", L"2", TITLE});
    EXPECT_EQ(answer.exitCode, 0u);
    EXPECT_EQ(answer.output, "Proceed with the test?\n");
    EXPECT_EQ(StatusAfter("answer 2"), "answer 2");
}

// The save dialog of the system: its file name field (1148, the combo box
// of the file name) takes the path, and its OK button (1) saves.
TEST_F(ZdautoTest, SaveDialogTakesAFileName)
{
    EXPECT_EQ(RunZdauto({L"click", TITLE, L"1007"}).exitCode, 0u);
    ASSERT_EQ(RunZdauto({L"wait", L"Save Test Data", L"10000"}).exitCode, 0u);
    EXPECT_EQ(RunZdauto({L"settext", L"Save Test Data", L"1148", L"C:\\zdauto_saved.csv"}).exitCode, 0u);
    EXPECT_EQ(RunZdauto({L"click", L"Save Test Data", L"1"}).exitCode, 0u);
    EXPECT_EQ(StatusAfter("saved C:\\zdauto_saved.csv"), "saved C:\\zdauto_saved.csv");
}

TEST_F(ZdautoTest, CaptureWritesTheWindowAsPngAndBmp)
{
    HWND window = FindWindowW(nullptr, TITLE);
    ASSERT_TRUE(window);
    RECT rc;
    GetWindowRect(window, &rc);
    const uint32_t width = rc.right - rc.left, height = rc.bottom - rc.top;

    const std::wstring png = (ProgramFolder() / L"zdauto_capture.png").wstring();
    const std::wstring bmp = (ProgramFolder() / L"zdauto_capture.bmp").wstring();
    ASSERT_EQ(RunZdauto({L"capture", TITLE, png}).exitCode, 0u);
    ASSERT_EQ(RunZdauto({L"capture", TITLE, bmp}).exitCode, 0u);

    const std::vector<uint8_t> p = FileBytes(png);
    ASSERT_GE(p.size(), 33u);
    EXPECT_EQ(std::string(p.begin() + 1, p.begin() + 4), "PNG");
    auto u32be = [&](size_t at) { return uint32_t{p[at]} << 24 | p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3]; };
    EXPECT_EQ(u32be(16), width);
    EXPECT_EQ(u32be(20), height);

    const std::vector<uint8_t> b = FileBytes(bmp);
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    int32_t bmpWidth, bmpHeight;
    memcpy(&bmpWidth, &b[18], 4);
    memcpy(&bmpHeight, &b[22], 4);
    EXPECT_EQ(bmpWidth, int32_t(width));
    EXPECT_EQ(bmpHeight, -int32_t(height));
    // A real picture of a dialog has more than one colour.
    const size_t stride = (width * 3 + 3) & ~3u;
    ASSERT_EQ(b.size(), 54 + stride * height);
    bool varied = false;
    for (size_t i = 54; i + 3 <= b.size() && !varied; i += 3)
        varied = b[i] != b[54] || b[i + 1] != b[55] || b[i + 2] != b[56];
    EXPECT_TRUE(varied) << "the capture is one flat colour";
}

// Keys go through the dialog's own loop: Enter in the edit becomes IDOK,
// Escape becomes IDCANCEL and ends the program.
TEST_F(ZdautoTest, KeysAreRoutedByTheDialog)
{
    EXPECT_EQ(RunZdauto({L"key", TITLE, L"1002", L"13"}).exitCode, 0u);
    EXPECT_EQ(StatusAfter("enter"), "enter");
    EXPECT_EQ(RunZdauto({L"key", TITLE, L"1002", L"27"}).exitCode, 0u);
    ASSERT_EQ(WaitForSingleObject(m_target.hProcess, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(m_target.hProcess, &code);
    EXPECT_EQ(code, DWORD(IDCANCEL));
}

TEST_F(ZdautoTest, CloseEndsTheProgramAndGoneSeesIt)
{
    EXPECT_EQ(RunZdauto({L"gone", TITLE, L"200"}).exitCode, 1u);
    EXPECT_EQ(RunZdauto({L"close", TITLE}).exitCode, 0u);
    EXPECT_EQ(RunZdauto({L"gone", TITLE, L"5000"}).exitCode, 0u);
    ASSERT_EQ(WaitForSingleObject(m_target.hProcess, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(m_target.hProcess, &code);
    EXPECT_EQ(code, DWORD(IDCANCEL));
}

} // namespace
