/*
 * Starts the display through StartProcess with its standard output on an anonymous pipe, polls
 * that pipe for the port line, and waits for the process at the end. Launch stores the process and
 * pipe handles as integers in m_process and m_output; ReadPortLine casts the pipe handle back, and
 * WaitOrKill closes both, so it must follow each successful Launch.
 */
#include "tests/support/display_sim_process.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/support/start_process.h"

namespace {

std::wstring DisplaySimProgram()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring self(path, length);
    return self.substr(0, self.rfind(L'\\') + 1) + L"displaysim.exe";
}

std::wstring Quoted(const std::string& argument)
{
    std::wstring wide(argument.begin(), argument.end());
    return L"\"" + wide + L"\"";
}

} // namespace

bool CDisplaySimProcess::Launch(const std::vector<std::string>& arguments)
{
    // TRUE makes both pipe handles inheritable, which the write end needs to reach the display.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return false;
    // The read end belongs to the test alone, so inheritance is taken back for it.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const std::wstring program = DisplaySimProgram();
    std::wstring commandLine = L"\"" + program + L"\"";
    for (const std::string& argument : arguments)
        commandLine += L" " + Quoted(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // With this flag all three standard handles are taken from the structure, so input and error
    // are handed on from the test explicitly.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // Without a console: a console of its own would start a console host
    // process beside it, which the display's start waits for and which
    // outlives an ended display, holding the test's output open.
    const BOOL created =
        StartProcess(program.c_str(), commandLine.data(), TRUE, DETACHED_PROCESS, nullptr, startup, process);
    // The display has its own copy by now. Were this one left open, the pipe would not break when
    // the display ends, and ReadPortLine would wait out its whole bound.
    CloseHandle(writeEnd);
    if (!created) {
        CloseHandle(readEnd);
        return false;
    }
    CloseHandle(process.hThread);
    m_process = reinterpret_cast<std::intptr_t>(process.hProcess);
    m_output = reinterpret_cast<std::intptr_t>(readEnd);
    return true;
}

bool CDisplaySimProcess::ReadPortLine()
{
    const HANDLE output = reinterpret_cast<HANDLE>(m_output);
    const auto deadline = std::chrono::steady_clock::now() + START_BOUND;
    std::string line;
    while (line.find('\n') == std::string::npos) {
        DWORD available = 0;
        // ReadFile would block on an empty pipe without any time limit, so the pipe is only looked
        // into first. The call fails once the display has ended and the pipe is drained.
        if (!PeekNamedPipe(output, nullptr, 0, nullptr, &available, nullptr))
            return false;
        if (available == 0) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        char chunk[64];
        DWORD got = 0;
        // Asks for no more than is there, so it returns at once: with 100 bytes waiting it takes
        // 64 now and 36 in the next round.
        if (!ReadFile(output, chunk, available < sizeof chunk ? available : sizeof chunk, &got, nullptr) || got == 0)
            return false;
        line.append(chunk, got);
    }
    return std::sscanf(line.c_str(), "port %d", &m_port) == 1 && m_port > 0;
}

bool CDisplaySimProcess::WaitOrKill(std::chrono::milliseconds bound)
{
    const HANDLE process = reinterpret_cast<HANDLE>(m_process);
    const bool ended = WaitForSingleObject(process, static_cast<DWORD>(bound.count())) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process, 1);
        // TerminateProcess only begins the ending; the wait lets the process be gone before Stop
        // deletes its image file.
        WaitForSingleObject(process, static_cast<DWORD>(std::chrono::milliseconds(QUIT_BOUND).count()));
    }
    CloseHandle(process);
    if (m_output != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_output));
    m_output = -1;
    m_process = 0;
    return ended;
}
