// Feeds arbitrary answers to the frame check and, through a fake library, to
// the commands that read fields out of an answer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shell/busy_state.h"
#include "shell/display_link.h"
#include "shell/display_session.h"
#include "shell/frame_protocol.h"
#include "shell/further_commands.h"
#include "tests/shell/link_fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const BYTE selector = data[0];
    std::vector<BYTE> answer(data + 1, data + size);

    int detail = 0;
    CheckFrameAnswer(answer.data(), static_cast<int>(answer.size()), selector, selector & 3, &detail);

    // Most random answers fail the check byte; repair it half of the time so
    // the field readers behind the check get exercised too.
    if ((selector & 0x80) && answer.size() >= 2)
        answer.back() = ComputeBcc(answer.data(), static_cast<unsigned>(answer.size() - 1));
    if ((selector & 0x40) && answer.size() >= 5)
        answer[4] = (selector & 0x20) ? 0x14 : 0x01;

    CFakeCommLibrary library;
    CFakeLinkHost host;
    host.retryCount = 0;
    host.modelCode = (selector & 0x10) ? 0x31 : 0x30;
    FrameReply reply;
    reply.answer = answer;
    library.frames = {reply};
    BindDisplayLink(&library, &host);
    g_lastLinkResult = g_lastLinkStatus = 0;

    switch (selector & 3) {
    case 0: {
        DisplayInfo info;
        ReadDisplayInfo(&info, &detail);
        break;
    }
    case 1: {
        DWORD value[2];
        ReadDisplayPassword(value, &detail);
        break;
    }
    default: {
        int position = 0;
        int sub = 0;
        BYTE entry[5];
        wchar_t text[8];
        ReadDisplayEntry(static_cast<BYTE>(selector & 3), &position, &sub, entry, text, sizeof text / sizeof *text,
                         &detail);
        break;
    }
    }
    BindDisplayLink(nullptr, nullptr);
    return 0;
}
