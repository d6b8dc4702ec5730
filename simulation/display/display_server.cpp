#include "simulation/display/display_server.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Client {
    CDisplaySocket socket;
    CWireReader reader;
    std::optional<SerialSettings> line;
    // When the paced line is free again: an answer leaves no earlier than
    // its request and itself take on the line after this.
    Clock::time_point lineFree;
};

// A sleeper wakes tens of microseconds late, more on a virtual machine: on
// a line of a few milliseconds an exchange that lateness would count as the
// program's. So the last stretch before a deadline is spun, not slept.
constexpr auto SPUN_STRETCH = std::chrono::microseconds(200);

void WaitUntil(Clock::time_point due)
{
    // A sleep may end early where the system rounds it (Windows).
    while (Clock::now() < due - SPUN_STRETCH)
        std::this_thread::sleep_until(due - SPUN_STRETCH);
    while (Clock::now() < due) {
    }
}

// Winsock's select takes at most 64 sockets.
constexpr std::size_t MAX_CLIENTS = 32;

// Handles what the client sent; false when the client is to be dropped.
bool ServeClient(CSimulatedDisplay* display, Client* client, bool* quit)
{
    std::uint8_t chunk[4096];
    const long got = ReceiveSomeBytes(client->socket, chunk, sizeof chunk);
    if (got <= 0)
        return false;
    const Clock::time_point received = Clock::now();
    client->reader.Append(chunk, static_cast<std::size_t>(got));
    WireMessage message;
    for (int taken; (taken = client->reader.Next(&message)) != 0;) {
        if (taken < 0)
            return false;
        if (message.kind == WireKind::Control) {
            const std::string reply = display->Control(std::string(message.payload.begin(), message.payload.end()), quit);
            if (!SendWireMessage(client->socket, WireKind::Control, reinterpret_cast<const std::uint8_t*>(reply.data()),
                                 reply.size()))
                return false;
            if (*quit)
                return true;
            continue;
        }
        if (message.kind == WireKind::Serial) {
            SerialSettings line;
            if (!DecodeSerialSettings(message.payload, &line))
                return false;
            client->line = line;
            continue;
        }
        if (!display->HearsLine(client->line))
            continue;
        const OutgoingAnswer answer = display->Handle(message);
        // Paced against a deadline so that no rounding or wake-up lateness
        // adds up over thousands of exchanges.
        const Clock::time_point due =
            std::max(received, client->lineFree) + answer.lineTime + std::chrono::milliseconds(answer.delayMs);
        client->lineFree = due;
        WaitUntil(due);
        if (answer.send && !SendWireMessage(client->socket, message.kind, answer.bytes.data(), answer.bytes.size()))
            return false;
    }
    return true;
}

} // namespace

void RunDisplayServer(CSimulatedDisplay* display, const CDisplaySocket& listener, unsigned lifetimeMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(lifetimeMs);
    std::vector<std::unique_ptr<Client>> clients;
    bool quit = false;
    while (!quit) {
        int timeoutMs = -1;
        if (lifetimeMs > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return;
            timeoutMs = static_cast<int>(left);
        }
        std::vector<const CDisplaySocket*> sockets = {&listener};
        for (const auto& client : clients)
            sockets.push_back(&client->socket);
        std::vector<bool> ready;
        if (WaitReadable(sockets, timeoutMs, &ready) < 0)
            return;
        for (std::size_t i = clients.size(); i > 0 && !quit; --i) {
            if (ready[i] && !ServeClient(display, clients[i - 1].get(), &quit))
                clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i - 1));
        }
        if (ready[0] && !quit) {
            CDisplaySocket socket = AcceptDisplaySocket(listener);
            if (socket.IsValid() && clients.size() < MAX_CLIENTS) {
                auto client = std::make_unique<Client>();
                client->socket = std::move(socket);
                clients.push_back(std::move(client));
            }
        }
    }
}
