/*
 * Runs one simulated display per object: the image goes to a temporary file, the program is
 * launched on it with port 0, and the port it prints is kept for later connections. Start wraps
 * StartWithImageFile, which builds on Launch, ReadPortLine and WaitOrKill from the platform's own
 * source file. Stop undoes all of this, and runs before each new start and in the destructor.
 */
#include "tests/support/display_sim_process.h"

#include "platform/qzzoruserif/display_wire.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

std::atomic<int> g_imageCounter{0};

} // namespace

std::string WriteTemporaryDisplayImage(const DisplayImage& image)
{
    // The clock value separates test processes, the counter separates images written by one
    // process.
    const auto path = std::filesystem::temp_directory_path()
                      / ("zd-display-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())
                         + "-" + std::to_string(g_imageCounter++) + ".txt");
    return SaveDisplayImageFile(path.string(), image) ? path.string() : std::string();
}

CDisplaySimProcess::~CDisplaySimProcess()
{
    Stop();
}

bool CDisplaySimProcess::Start(const DisplayImage& image, const std::vector<std::string>& arguments)
{
    const std::string path = WriteTemporaryDisplayImage(image);
    if (path.empty())
        return false;
    const bool started = StartWithImageFile(path, arguments);
    // Set only after the start: StartWithImageFile calls Stop first, which would delete the file
    // named here. It is kept after a failed start too, so the next Stop removes the file.
    m_imagePath = path;
    return started;
}

bool CDisplaySimProcess::StartWithImageFile(const std::string& imagePath, const std::vector<std::string>& arguments)
{
    Stop();
    // The lifetime keeps a display from outliving a test that crashed.
    std::vector<std::string> all = {imagePath, "--port", "0", "--lifetime", "300"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    if (!Launch(all))
        return false;
    if (!ReadPortLine()) {
        // Not listening by now, it was never told to quit: ended at once.
        WaitOrKill(std::chrono::milliseconds(0));
        return false;
    }
    return true;
}

bool CDisplaySimProcess::Stop()
{
    bool quit = true;
    if (m_process) {
        // The reply is not looked at, since WaitOrKill ends a display that the text did not reach.
        Control("quit");
        quit = WaitOrKill();
    }
    // Cleared only now, because Control needs the port to deliver "quit".
    m_port = 0;
    if (!m_imagePath.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_imagePath, ignored);
        m_imagePath.clear();
    }
    return quit;
}

std::string CDisplaySimProcess::Address() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

std::string CDisplaySimProcess::Control(const std::string& text)
{
    if (m_port == 0)
        return std::string();
    CDisplaySocket socket = ConnectDisplaySocket("127.0.0.1", m_port);
    if (!socket.IsValid()
        || !SendWireMessage(socket, WireKind::Control, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
        return std::string();
    CWireReader reader;
    WireMessage reply;
    // Bounded for a hang only: a loaded machine may take seconds to answer.
    if (ReceiveWireMessage(socket, &reader, &reply, 60000) != WireWait::Message || reply.kind != WireKind::Control)
        return std::string();
    return std::string(reply.payload.begin(), reply.payload.end());
}
