/*
 * Holds the parts of the display socket code that need no system header: move assignment and the
 * parsing of address texts.
 */
#include "platform/qzzoruserif/display_socket.h"

#include <cstdlib>

CDisplaySocket& CDisplaySocket::operator=(CDisplaySocket&& other) noexcept
{
    if (this != &other) {
        // The socket held so far is closed before its handle is overwritten, or it would leak.
        Close();
        m_handle = other.m_handle;
        m_receiveTimeoutMs = other.m_receiveTimeoutMs;
        other.m_handle = NO_SOCKET;
    }
    return *this;
}

bool SplitDisplayAddress(const std::string& text, std::string* host, int* port)
{
    const std::size_t colon = text.rfind(':');
    // Six is the colon plus five digits, so value stays at or below 99999 and cannot overflow.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size() || text.size() - colon > 6)
        return false;
    int value = 0;
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    *host = text.substr(0, colon);
    *port = value;
    return true;
}
