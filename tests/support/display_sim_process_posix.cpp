/*
 * Starts the display with posix_spawn, reads its port line through a pipe on its standard output,
 * and reaps it at the end. Launch fills m_process and m_output, ReadPortLine reads from m_output,
 * and WaitOrKill releases both, so it must follow each successful Launch.
 */
#include "tests/support/display_sim_process.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::string DisplaySimProgram()
{
    char path[4096];
    // readlink writes no terminating zero, so the text is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "displaysim";
    std::string self(path, static_cast<std::size_t>(length));
    // The slash is kept: "/build/tests" becomes "/build/displaysim".
    return self.substr(0, self.rfind('/') + 1) + "displaysim";
}

} // namespace

bool CDisplaySimProcess::Launch(const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    // Both ends close in the child when the program is loaded. The copy that dup2 makes on
    // standard output lacks the flag and stays open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;
    const std::string program = DisplaySimProgram();
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (failed) {
        ::close(pipeEnds[0]);
        return false;
    }
    m_process = pid;
    m_output = pipeEnds[0];
    return true;
}

bool CDisplaySimProcess::ReadPortLine()
{
    const auto deadline = std::chrono::steady_clock::now() + START_BOUND;
    std::string line;
    while (line.find('\n') == std::string::npos) {
        // Worked out again in each round, so a line that arrives in pieces still shares one
        // START_BOUND.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd fd{static_cast<int>(m_output), POLLIN, 0};
        if (left <= 0 || ::poll(&fd, 1, static_cast<int>(left)) <= 0)
            return false;
        char chunk[64];
        const ssize_t got = ::read(static_cast<int>(m_output), chunk, sizeof chunk);
        // Zero is end of file: the display ended without a full line. This shows only because
        // Launch closed the parent's own write end.
        if (got <= 0)
            return false;
        line.append(chunk, static_cast<std::size_t>(got));
    }
    return std::sscanf(line.c_str(), "port %d", &m_port) == 1 && m_port > 0;
}

bool CDisplaySimProcess::WaitOrKill(std::chrono::milliseconds bound)
{
    const pid_t pid = static_cast<pid_t>(m_process);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    bool ended = true;
    // Zero means the child still runs. With a bound of 0 it is checked once and then killed at
    // once.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ended = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Compared with -1 because 0 is a valid descriptor.
    if (m_output >= 0)
        ::close(static_cast<int>(m_output));
    m_output = -1;
    m_process = 0;
    return ended;
}
