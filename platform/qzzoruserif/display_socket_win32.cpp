/*
 * Implements the display socket functions on Winsock. Connecting and listening start Winsock
 * first; accepting needs no start of its own, since its listener came from there. The functions
 * that create a socket give back a CDisplaySocket that owns it, or an empty one on failure, and
 * the others borrow its handle through Raw. ReceiveBytesWithin notes in the socket the time-out it
 * last set, and Close clears that note with the handle.
 */
#include "platform/qzzoruserif/display_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace {

// Winsock needs one start-up per process before the first socket call.
bool StartWinsock()
{
    // A local static is initialized once, even when several threads arrive together; later calls
    // get the stored result, including a failure.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// The class keeps the handle as a signed integer, so its header needs no Winsock types. NO_SOCKET
// (-1) converts to INVALID_SOCKET.
SOCKET Raw(const CDisplaySocket& socket)
{
    return static_cast<SOCKET>(socket.Handle());
}

// Sends small messages at once by turning off Nagle's algorithm; a failure only costs speed and is
// ignored.
void SetNoDelay(SOCKET s)
{
    BOOL one = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
}

} // namespace

void CDisplaySocket::Close()
{
    if (m_handle != NO_SOCKET) {
        closesocket(static_cast<SOCKET>(m_handle));
        m_handle = NO_SOCKET;
        m_receiveTimeoutMs = 0;
    }
}

CDisplaySocket ConnectDisplaySocket(const std::string& host, int port)
{
    if (!StartWinsock())
        return CDisplaySocket();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    // Takes numeric IPv4 text only; host names are not looked up.
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        return CDisplaySocket();
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return CDisplaySocket();
    // Ownership passes to the object here, so the failure returns below close the socket.
    CDisplaySocket result(static_cast<std::intptr_t>(s));
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return CDisplaySocket();
    SetNoDelay(s);
    return result;
}

CDisplaySocket ListenDisplaySocket(int port, int* boundPort)
{
    if (!StartWinsock())
        return CDisplaySocket();
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return CDisplaySocket();
    CDisplaySocket result(static_cast<std::intptr_t>(s));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 8) != 0)
        return CDisplaySocket();
    // Reads back the port that was bound, which the caller cannot know after asking for port 0.
    int length = sizeof address;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return CDisplaySocket();
    *boundPort = ntohs(address.sin_port);
    return result;
}

CDisplaySocket AcceptDisplaySocket(const CDisplaySocket& listener)
{
    const SOCKET s = accept(Raw(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return CDisplaySocket();
    SetNoDelay(s);
    return CDisplaySocket(static_cast<std::intptr_t>(s));
}

bool SendAllBytes(const CDisplaySocket& socket, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        // Winsock takes the length as an int, so large data goes out in pieces of at most 64 KiB:
        // 150000 bytes are offered as 65536, 65536 and 18928 if each piece is taken whole.
        const int chunk = size > 0x10000 ? 0x10000 : static_cast<int>(size);
        const int sent = send(Raw(socket), reinterpret_cast<const char*>(data), chunk, 0);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

long ReceiveSomeBytes(const CDisplaySocket& socket, std::uint8_t* data, std::size_t size)
{
    // One call returns at most 64 KiB even for a larger buffer; the caller must go by the returned
    // count.
    const int chunk = size > 0x10000 ? 0x10000 : static_cast<int>(size);
    const int got = recv(Raw(socket), reinterpret_cast<char*>(data), chunk, 0);
    return got < 0 ? -1 : got;
}

long ReceiveBytesWithin(CDisplaySocket& socket, std::uint8_t* data, std::size_t size, int timeoutMs)
{
    if (socket.m_receiveTimeoutMs != timeoutMs) {
        // Winsock expects this option as a DWORD in milliseconds, not as a timeval. Zero would
        // mean no limit, so timeoutMs must be positive.
        const DWORD limit = static_cast<DWORD>(timeoutMs);
        if (setsockopt(Raw(socket), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit) != 0)
            return -1;
        socket.m_receiveTimeoutMs = timeoutMs;
    }
    const int chunk = size > 0x10000 ? 0x10000 : static_cast<int>(size);
    const int got = recv(Raw(socket), reinterpret_cast<char*>(data), chunk, 0);
    // The error code must be read straight after recv, before another Winsock call can replace it.
    if (got == SOCKET_ERROR && WSAGetLastError() == WSAETIMEDOUT)
        return RECEIVE_TIMED_OUT;
    return got < 0 ? -1 : got;
}

int WaitReadable(const std::vector<const CDisplaySocket*>& sockets, int timeoutMs, std::vector<bool>* ready)
{
    fd_set readable;
    FD_ZERO(&readable);
    for (const CDisplaySocket* socket : sockets)
        FD_SET(Raw(*socket), &readable);
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // The first argument is ignored on Windows. A null limit waits without end, and on return the
    // set holds only the sockets that can be read.
    const int count = select(0, &readable, nullptr, nullptr, timeoutMs < 0 ? nullptr : &limit);
    // The result has one entry per socket even after a time-out or an error, when all stay false.
    ready->assign(sockets.size(), false);
    for (std::size_t i = 0; count > 0 && i < sockets.size(); ++i)
        (*ready)[i] = FD_ISSET(Raw(*sockets[i]), &readable) != 0;
    return count == SOCKET_ERROR ? -1 : count;
}
