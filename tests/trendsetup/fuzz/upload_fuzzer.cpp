// The system-file upload loop against a display whose answers come from the
// input: block numbers, lengths and the first block's header skip. Each
// answer is one piece of the input (a 16-bit length, then its bytes); a
// flag byte decides whether its check byte and echo are repaired so that
// the loop goes on past the frame check.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/busy_state.h"
#include "shell/display_link.h"
#include "shell/frame_protocol.h"
#include "tests/shell/link_fakes.h"
#include "trendsetup/read_command.h"

namespace {

class CUploadHost : public IReadCommandHost {
public:
    explicit CUploadHost(std::filesystem::path path) : m_path(std::move(path)) {}
    bool OpenTransferDialog(OwnerWindow& owner) override
    {
        owner = nullptr;
        return true;
    }
    void SetTransferMessage(UINT) override {}
    void SetTransferProgress(int, int) override {}
    void CloseTransferDialog() override {}
    void ShowMessageId(UINT) override {}
    CString CreateTempFileName() override { return CString(m_path.wstring()); }

private:
    std::filesystem::path m_path;
};

std::filesystem::path UploadPath()
{
    return std::filesystem::temp_directory_path() / ("zd_upload_fuzz_" + std::to_string(getpid()) + ".bin");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const BYTE flags = data[0];
    CFakeCommLibrary library;
    CFakeLinkHost host;
    host.retryCount = 0;
    // Basic or extended command set, two-byte or four-byte first header.
    static const BYTE MODELS[] = {0x10, 0x31, 0x20, 0x6B};
    host.modelCode = MODELS[flags & 3];
    const BYTE command = (flags & 3) == 3 ? 0x82 : 0x01;

    size_t at = 1;
    while (at + 2 <= size && library.frames.size() < 64) {
        const size_t length = std::min<size_t>(static_cast<size_t>(data[at] << 8 | data[at + 1]), size - at - 2);
        FrameReply reply;
        reply.answer.assign(data + at + 2, data + at + 2 + length);
        if ((flags & 0x80) && reply.answer.size() >= 9) {
            reply.answer[4] = command;
            reply.answer[5] = 0;
            reply.answer.back() = ComputeBcc(reply.answer.data(), static_cast<unsigned>(reply.answer.size() - 1));
        }
        library.frames.push_back(reply);
        at += 2 + length;
    }
    if (library.frames.empty())
        return 0;
    // Once the script has run out the library fails; a time-out would be
    // retried without end after a busy answer.
    library.frames.push_back(LibraryCode(-10040));

    BindDisplayLink(&library, &host);
    g_lastLinkResult = g_lastLinkStatus = 0;
    static const std::filesystem::path path = UploadPath();
    CUploadHost uploadHost(path);
    UploadDisplayFile(uploadHost, CString(path.wstring()), 4, 0, 0, (flags & 0x40) != 0);
    BindDisplayLink(nullptr, nullptr);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return 0;
}
