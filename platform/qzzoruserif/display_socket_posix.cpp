/*
 * Implements the display socket functions on POSIX sockets. Connecting, listening and accepting
 * give back a CDisplaySocket that owns the descriptor, or an empty one when a needed call fails.
 * Sending, receiving and waiting borrow that descriptor and start again when a signal interrupts
 * them. ReceiveBytesWithin notes in the socket the time-out it last set, and Close clears that
 * note together with the handle.
 */
#include "platform/qzzoruserif/display_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

void CDisplaySocket::Close()
{
    if (m_handle != NO_SOCKET) {
        ::close(static_cast<int>(m_handle));
        m_handle = NO_SOCKET;
        m_receiveTimeoutMs = 0;
    }
}

// Turns off Nagle's algorithm, so a small message leaves at once and does not wait for earlier
// data to be acknowledged. The result is ignored because the connection works without the option.
static void SetNoDelay(int fd)
{
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

CDisplaySocket ConnectDisplaySocket(const std::string& host, int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        return CDisplaySocket();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return CDisplaySocket();
    // The object owns the descriptor from here on, so each early return below closes it.
    CDisplaySocket socket(fd);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return CDisplaySocket();
    SetNoDelay(fd);
    return socket;
}

CDisplaySocket ListenDisplaySocket(int port, int* boundPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return CDisplaySocket();
    CDisplaySocket socket(fd);
    // Lets bind take a fixed port again while connections of an earlier listener are still in
    // TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0)
        return CDisplaySocket();
    // With port 0 the system picks the port during bind, so the real number has to be read back.
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return CDisplaySocket();
    *boundPort = ntohs(address.sin_port);
    return socket;
}

CDisplaySocket AcceptDisplaySocket(const CDisplaySocket& listener)
{
    const int fd = ::accept4(static_cast<int>(listener.Handle()), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return CDisplaySocket();
    SetNoDelay(fd);
    return CDisplaySocket(fd);
}

bool SendAllBytes(const CDisplaySocket& socket, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        // Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE, which by
        // default ends the process. The call may take only part of the data, so the loop moves on
        // by what was sent.
        const ssize_t sent = ::send(static_cast<int>(socket.Handle()), data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

long ReceiveSomeBytes(const CDisplaySocket& socket, std::uint8_t* data, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::recv(static_cast<int>(socket.Handle()), data, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 ? -1 : static_cast<long>(got);
    }
}

long ReceiveBytesWithin(CDisplaySocket& socket, std::uint8_t* data, std::size_t size, int timeoutMs)
{
    const int fd = static_cast<int>(socket.Handle());
    if (socket.m_receiveTimeoutMs != timeoutMs) {
        // The time-out is split into seconds and microseconds: 1500 ms gives 1 and 500000. Zero in
        // both would mean no limit, which is why timeoutMs must be positive.
        const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0)
            return -1;
        socket.m_receiveTimeoutMs = timeoutMs;
    }
    for (;;) {
        const ssize_t got = ::recv(fd, data, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // A receive that runs into SO_RCVTIMEO fails with one of these codes; the connection
        // itself is still usable.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return RECEIVE_TIMED_OUT;
        return got < 0 ? -1 : static_cast<long>(got);
    }
}

int WaitReadable(const std::vector<const CDisplaySocket*>& sockets, int timeoutMs, std::vector<bool>* ready)
{
    std::vector<pollfd> fds(sockets.size());
    for (std::size_t i = 0; i < sockets.size(); ++i)
        fds[i] = pollfd{static_cast<int>(sockets[i]->Handle()), POLLIN, 0};
    int count;
    do {
        count = ::poll(fds.data(), fds.size(), timeoutMs < 0 ? -1 : timeoutMs);
    } while (count < 0 && errno == EINTR);
    ready->assign(sockets.size(), false);
    // A hang-up or an error also counts as ready, so that the caller's next receive reports it.
    for (std::size_t i = 0; count > 0 && i < sockets.size(); ++i)
        (*ready)[i] = (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return count;
}
