/*
 * Carries one request at a time to the display and brings back its answer. An exchange connects if
 * needed, sends changed line settings first, then the request, and waits for a message of the same
 * kind. Any failure on the way drops the connection together with its buffered bytes and
 * remembered settings.
 */
#include "platform/qzzoruserif/uif_display_link.h"

#include "platform/qzzoruserif/qzzoruserif.h"

#include <cstdlib>

namespace uif {

namespace {

std::string EnvironmentText(const char* name)
{
    char value[256];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

int AnswerTimeoutMs()
{
    const std::string text = EnvironmentText("ZD_DISPLAY_TIMEOUT_MS");
    // Text that is no number gives 0 and so falls back to 1000, as do negative values.
    const int value = text.empty() ? 0 : std::atoi(text.c_str());
    return value > 0 ? value : 1000;
}

} // namespace

int CDisplayLink::Connect()
{
    std::string address = EnvironmentText("ZD_DISPLAY");
    if (address.empty())
        address = "127.0.0.1:52001";
    std::string host;
    int port = 0;
    if (!SplitDisplayAddress(address, &host, &port))
        return UIF_ERR_CONNECT;
    m_socket = ConnectDisplaySocket(host, port);
    m_reader = CWireReader();
    // A new connection has been told no settings, so the next exchange must send them again.
    m_sentSettings.reset();
    return m_socket.IsValid() ? UIF_OK : UIF_ERR_CONNECT;
}

void CDisplayLink::Disconnect()
{
    m_socket.Close();
    m_reader = CWireReader();
    m_sentSettings.reset();
}

int CDisplayLink::Exchange(WireKind kind, const std::uint8_t* request, std::size_t size, const SerialSettings& settings,
                          std::vector<std::uint8_t>* answer)
{
    if (!m_socket.IsValid() && Connect() != UIF_OK)
        return UIF_ERR_TIMEOUT;
    // An empty optional differs from any value, so the first request on a connection is always
    // preceded by the settings.
    if (m_sentSettings != settings) {
        const std::vector<std::uint8_t> payload = EncodeSerialSettings(settings);
        if (!SendWireMessage(m_socket, WireKind::Serial, payload.data(), payload.size())) {
            Disconnect();
            return UIF_ERR_TIMEOUT;
        }
        m_sentSettings = settings;
    }
    WireMessage message;
    if (!SendWireMessage(m_socket, kind, request, size)
        || ReceiveWireMessage(m_socket, &m_reader, &message, AnswerTimeoutMs()) != WireWait::Message
        || message.kind != kind) {
        Disconnect();
        return UIF_ERR_TIMEOUT;
    }
    *answer = std::move(message.payload);
    return UIF_OK;
}

} // namespace uif
