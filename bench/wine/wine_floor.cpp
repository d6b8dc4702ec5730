// wine_floor: the platform's own cost of what the programs do under Wine,
// measured by a bare program that does only that, so that a program's
// figure can be set against what any program would pay in its place.
//   wine_floor window FOLDER TITLE
//       opens, reads and closes every *.DVC file of FOLDER, as the programs
//       do at start-up, then shows a window TITLE until it is closed: a
//       start-up of its own, timed as the programs' are
//   wine_floor exchanges HOST:PORT COUNT WORDS
//       COUNT word-memory reads of WORDS words from the simulated display,
//       each followed by a look at the message queue, as a read of the
//       sampling buffer makes them, with a visible window of its own as the
//       programs have (any windowed program pays for the server round trips
//       and X reads that come with one); prints "exchanges N cpu_seconds C
//       wall_seconds W"
//   wine_floor startup EXE TITLE [ARGS]
//       starts EXE (with ARGS) and times it until a visible top-level window
//       TITLE is there, then closes that window and waits for the program
//       to end; prints "startup seconds S". The timing starts in this
//       program, already running: the start of a launcher is no part of it
//   wine_floor waits HOST:PORT TIMEOUTS TIMEOUT_MS STEPS STEP_MS
//       TIMEOUTS requests to a display that does not answer, each waiting
//       out an answer time-out of TIMEOUT_MS, then STEPS thread timer steps
//       of STEP_MS; prints "timeouts N timeout_seconds S steps N
//       step_seconds S"
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qzzoruserif/display_wire.h"
#include "tools/automation/remote_control.h"

namespace {

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

// Opens, reads and closes every *.DVC file of the folder.
void ReadDvcFiles(const wchar_t* folder)
{
    const std::wstring base = std::wstring(folder) + L"\\";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((base + L"*.DVC").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    static char bytes[64 * 1024];
    do {
        HANDLE file = CreateFileW((base + found.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        DWORD got = 0;
        ReadFile(file, bytes, sizeof bytes, &got, nullptr);
        CloseHandle(file);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

CDisplaySocket Connect(const wchar_t* address)
{
    char narrow[64];
    WideCharToMultiByte(CP_ACP, 0, address, -1, narrow, sizeof narrow, nullptr, nullptr);
    std::string host;
    int port = 0;
    if (!SplitDisplayAddress(narrow, &host, &port))
        return CDisplaySocket();
    return ConnectDisplaySocket(host, port);
}

// "?01WMR" + address (5 digits) + count (4 digits), the check characters
// (upper-case hex of the XOR of the bytes before them) and CR.
std::string WordReadRequest(long address, long count)
{
    char text[32];
    std::snprintf(text, sizeof text, "?01WMR%05ld%04ld", address, count);
    unsigned check = 0;
    for (const char* p = text; *p; ++p)
        check ^= static_cast<unsigned char>(*p);
    char tail[8];
    std::snprintf(tail, sizeof tail, "%02X\r", check);
    return std::string(text) + tail;
}

void LookAtMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        // A close that came while the window was being shown ends the
        // message loop after this look.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK QuitWhenDestroyed(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

// A plain top-level window, shown and painted once, as a program's main
// window is while it works.
HWND ShowWindowOfItsOwn(const wchar_t* title = L"wine_floor")
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = QuitWhenDestroyed;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"ZdWineFloor";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(windowClass.lpszClassName, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 400, 300, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    LookAtMessages();
    return window;
}

int Exchanges(const wchar_t* address, long count, long words)
{
    CDisplaySocket socket = Connect(address);
    if (!socket.IsValid())
        return 1;
    const HWND window = ShowWindowOfItsOwn();
    const std::string request = WordReadRequest(0, words);
    CWireReader reader;
    WireMessage answer;
    const double cpuStart = ProcessCpuSeconds();
    const double start = Now();
    for (long i = 0; i < count; ++i) {
        if (!SendWireMessage(socket, WireKind::Text, reinterpret_cast<const std::uint8_t*>(request.data()),
                             request.size()) ||
            ReceiveWireMessage(socket, &reader, &answer, 1000) != WireWait::Message)
            return 1;
        LookAtMessages();
    }
    std::printf("exchanges %ld cpu_seconds %.6f wall_seconds %.6f\n", count, ProcessCpuSeconds() - cpuStart,
                Now() - start);
    DestroyWindow(window);
    return 0;
}

int Window(const wchar_t* folder, const wchar_t* title)
{
    ReadDvcFiles(folder);
    ShowWindowOfItsOwn(title);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

// An argument in double quotes, as the C runtime splits a command line:
// backslashes that end it are doubled so that they do not escape the quote.
std::wstring Quoted(const wchar_t* arg)
{
    std::wstring text = arg;
    const size_t kept = text.find_last_not_of(L'\\') + 1;
    text.append(text.size() - kept, L'\\');
    return L"\"" + text + L"\"";
}

int Startup(const wchar_t* exe, const wchar_t* title, wchar_t** args, int argCount)
{
    std::wstring commandLine = Quoted(exe);
    for (int i = 0; i < argCount; ++i)
        commandLine += L" " + Quoted(args[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const double start = Now();
    if (!CreateProcessW(exe, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 1;
    // Looked for every millisecond: a start-up takes a few hundred.
    const HWND window = WaitForTopWindow(title, 60000, 0, 1);
    const double seconds = Now() - start;
    if (window)
        PostMessageW(window, WM_CLOSE, 0, 0);
    const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!window || !ended)
        return 1;
    std::printf("startup seconds %.6f\n", seconds);
    return 0;
}

int Waits(const wchar_t* address, long timeouts, long timeoutMs, long steps, long stepMs)
{
    const std::string request = WordReadRequest(0, 1);
    double timeoutSeconds = 0;
    for (long i = 0; i < timeouts; ++i) {
        CDisplaySocket socket = Connect(address);
        CWireReader reader;
        WireMessage answer;
        if (!socket.IsValid() ||
            !SendWireMessage(socket, WireKind::Text, reinterpret_cast<const std::uint8_t*>(request.data()),
                             request.size()))
            return 1;
        const double start = Now();
        if (ReceiveWireMessage(socket, &reader, &answer, static_cast<int>(timeoutMs)) != WireWait::TimedOut)
            return 1;
        timeoutSeconds += Now() - start;
    }
    double stepSeconds = 0;
    for (long i = 0; i < steps; ++i) {
        const double start = Now();
        const UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(stepMs), nullptr);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message != WM_TIMER) {
        }
        KillTimer(nullptr, timer);
        stepSeconds += Now() - start;
    }
    std::printf("timeouts %ld timeout_seconds %.6f steps %ld step_seconds %.6f\n", timeouts, timeoutSeconds, steps,
                stepSeconds);
    return 0;
}

long Number(const wchar_t* text)
{
    return std::wcstol(text, nullptr, 10);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring what = argc > 1 ? argv[1] : L"";
    if (what == L"window" && argc == 4)
        return Window(argv[2], argv[3]);
    if (what == L"exchanges" && argc == 5)
        return Exchanges(argv[2], Number(argv[3]), Number(argv[4]));
    if (what == L"startup" && argc >= 4)
        return Startup(argv[2], argv[3], argv + 4, argc - 4);
    if (what == L"waits" && argc == 7)
        return Waits(argv[2], Number(argv[3]), Number(argv[4]), Number(argv[5]), Number(argv[6]));
    std::fputs("usage: wine_floor window FOLDER TITLE | exchanges HOST:PORT COUNT WORDS |"
               " startup EXE TITLE [ARGS] | waits HOST:PORT TIMEOUTS TIMEOUT_MS STEPS STEP_MS\n",
               stderr);
    return 2;
}
