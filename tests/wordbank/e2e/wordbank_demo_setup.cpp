// wbkdemo <folder>: installs WordBank_V3 for the demo into <folder> (program,
// libraries, sample PLC files, the suite's language settings) and writes
// <folder>\display.img, a display with words in its WD and WR areas.
// wbkdemo words <port> <wd|wr> <address> <count>: prints the words the
// display on that port holds.
#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/qzzoruserif/display_socket.h"
#include "platform/qzzoruserif/display_wire.h"
#include "simulation/display/display_image.h"
#include "wordbank_install.h"

namespace {

constexpr BYTE INTERNAL_MODEL = 0x31;

int PrintWords(int port, const wchar_t* area, const wchar_t* address, const wchar_t* count)
{
    std::string text = "words ";
    for (const wchar_t* part : {area, L" ", address, L" ", count})
        for (const wchar_t* c = part; *c; ++c)
            text += static_cast<char>(*c & 0x7F);
    CDisplaySocket socket = ConnectDisplaySocket("127.0.0.1", port);
    if (!socket.IsValid() ||
        !SendWireMessage(socket, WireKind::Control, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
        return 1;
    CWireReader reader;
    WireMessage reply;
    if (ReceiveWireMessage(socket, &reader, &reply, 5000) != WireWait::Message || reply.kind != WireKind::Control)
        return 1;
    std::printf("%s\n", std::string(reply.payload.begin(), reply.payload.end()).c_str());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 6 && std::wcscmp(argv[1], L"words") == 0)
        return PrintWords(_wtoi(argv[2]), argv[3], argv[4], argv[5]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: wbkdemo <folder> | wbkdemo words <port> <wd|wr> <address> <count>\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path program = InstallWordBank(root);
    WriteLanguageSettings(L"English", {L"English", L"Japanese"});

    DisplayImage image;
    image.modelCode = INTERNAL_MODEL;
    image.areaWD = {{100, 0x1234}, {101, 250}, {102, 0x8001}, {103, 0x4142}};
    image.areaWR = {{100, 0xA5A5}, {101, 0x0102}};
    const fs::path imagePath = root / L"display.img";
    if (!SaveDisplayImageFile(imagePath.string(), image)) {
        std::fprintf(stderr, "wbkdemo: cannot write %ls\n", imagePath.c_str());
        return 1;
    }
    std::printf("%ls\n", program.c_str());
    return 0;
}
