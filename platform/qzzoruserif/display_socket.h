// Loopback TCP sockets for the link between the communication library
// stand-in and the simulated display; one file per socket API below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDisplaySocket {
public:
    CDisplaySocket() = default;
    explicit CDisplaySocket(std::intptr_t handle) : m_handle(handle) {}
    ~CDisplaySocket() { Close(); }
    CDisplaySocket(CDisplaySocket&& other) noexcept
        : m_handle(other.m_handle), m_receiveTimeoutMs(other.m_receiveTimeoutMs)
    {
        other.m_handle = NO_SOCKET;
    }
    CDisplaySocket& operator=(CDisplaySocket&& other) noexcept;
    CDisplaySocket(const CDisplaySocket&) = delete;
    CDisplaySocket& operator=(const CDisplaySocket&) = delete;

    bool IsValid() const { return m_handle != NO_SOCKET; }
    std::intptr_t Handle() const { return m_handle; }
    void Close();

    static constexpr std::intptr_t NO_SOCKET = -1;

private:
    friend long ReceiveBytesWithin(CDisplaySocket& socket, std::uint8_t* data, std::size_t size, int timeoutMs);

    std::intptr_t m_handle = NO_SOCKET;
    // The receive time-out the system holds for the socket (0: none set).
    // Setting it is a system call, under Wine a round trip to its server,
    // so it is set only when it changes.
    int m_receiveTimeoutMs = 0;
};

// Host and port of an address text "host:port"; false when malformed.
bool SplitDisplayAddress(const std::string& text, std::string* host, int* port);

CDisplaySocket ConnectDisplaySocket(const std::string& host, int port);
// Listens on the loopback interface; port 0 picks a free port, which is
// returned in boundPort.
CDisplaySocket ListenDisplaySocket(int port, int* boundPort);
CDisplaySocket AcceptDisplaySocket(const CDisplaySocket& listener);

bool SendAllBytes(const CDisplaySocket& socket, const std::uint8_t* data, std::size_t size);
// Bytes received (> 0), 0 at the peer's end, -1 on error.
long ReceiveSomeBytes(const CDisplaySocket& socket, std::uint8_t* data, std::size_t size);
// Waits up to timeoutMs (> 0) in one blocking receive: bytes received
// (> 0), 0 at the peer's end, -1 on error, RECEIVE_TIMED_OUT.
constexpr long RECEIVE_TIMED_OUT = -2;
long ReceiveBytesWithin(CDisplaySocket& socket, std::uint8_t* data, std::size_t size, int timeoutMs);
// Waits until one of the sockets can be read; ready[i] tells which.
// Returns the number ready, 0 on time-out, -1 on error. A negative
// timeout waits without end.
int WaitReadable(const std::vector<const CDisplaySocket*>& sockets, int timeoutMs,
                 std::vector<bool>* ready);
