// displaysim IMAGE [--port N] [--fault FAULT]... [--baud N [--bits-per-byte N]] [--serial B,D,P]
//            [--lifetime SECONDS]
// Serves the display image on 127.0.0.1; port 0 (the default) takes a free
// port. The first line on standard output is "port N" once the display
// listens. Ends on the control text "quit" or when the lifetime is over.
#include "simulation/display/display_server.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Returns 2 so that main can pass the result straight on as its exit code. Failures after the
// arguments are read, such as an image that does not load, end here too and print the usage as
// well.
int Usage(const char* message)
{
    std::fprintf(stderr, "displaysim: %s\nusage: displaysim IMAGE [--port N] [--fault FAULT]... "
                         "[--baud N [--bits-per-byte N]] [--serial B,D,P] [--lifetime SECONDS]\n", message);
    return 2;
}

// Succeeds only when strtoul consumed the whole text, so "80x" fails at the 'x' and an empty text
// fails on the first test. A number too large for unsigned long comes back as ULONG_MAX, which is
// above the limits passed here.
bool ParseArgument(const char* text, unsigned long limit, unsigned long* value)
{
    char* end = nullptr;
    *value = std::strtoul(text, &end, 10);
    return *text != '\0' && *end == '\0' && *value <= limit;
}

} // namespace

int main(int argc, char** argv)
{
    std::string imagePath;
    // baud stays 0 unless --baud is given, since that option refuses 0; the pacing is then never
    // set.
    unsigned long port = 0, baud = 0, bitsPerByte = 10, lifetime = 0;
    std::vector<Fault> faults;
    std::optional<SerialSettings> serial;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option that stands last without its value matches none of the branches below and ends
        // as "bad argument".
        const bool hasValue = i + 1 < argc;
        if (argument == "--port" && hasValue) {
            if (!ParseArgument(argv[++i], 65535, &port))
                return Usage("bad port");
        } else if (argument == "--baud" && hasValue) {
            if (!ParseArgument(argv[++i], 10000000, &baud) || baud == 0)
                return Usage("bad baud rate");
        } else if (argument == "--bits-per-byte" && hasValue) {
            if (!ParseArgument(argv[++i], 16, &bitsPerByte) || bitsPerByte == 0)
                return Usage("bad bits per byte");
        } else if (argument == "--lifetime" && hasValue) {
            if (!ParseArgument(argv[++i], 86400, &lifetime))
                return Usage("bad lifetime");
        } else if (argument == "--serial" && hasValue) {
            serial = ParseSerialSettings(argv[++i]);
            if (!serial)
                return Usage("bad serial settings");
        } else if (argument == "--fault" && hasValue) {
            const auto fault = ParseFault(argv[++i]);
            if (!fault)
                return Usage("bad fault");
            faults.push_back(*fault);
        } else if (imagePath.empty() && !argument.empty() && argument[0] != '-') {
            imagePath = argument;
        } else {
            return Usage("bad argument");
        }
    }
    if (imagePath.empty())
        return Usage("no display image");

    DisplayImage image;
    std::string error;
    if (!LoadDisplayImageFile(imagePath, &image, &error))
        return Usage(error.c_str());
    CSimulatedDisplay display(std::move(image));
    // The faults were collected during parsing because the display can only be built once the
    // image has loaded.
    for (const Fault& fault : faults)
        display.Faults().Add(fault);
    display.SetSerial(serial);
    if (baud > 0)
        display.SetPacing(static_cast<unsigned>(baud), static_cast<unsigned>(bitsPerByte));

    int boundPort = 0;
    const CDisplaySocket listener = ListenDisplaySocket(static_cast<int>(port), &boundPort);
    if (!listener.IsValid())
        return Usage("cannot listen");
    std::printf("port %d\n", boundPort);
    // Standard output into a pipe is buffered, so without the flush a program waiting for the port
    // line would not see it while the server runs.
    std::fflush(stdout);
    // The limit of 86400 seconds gives at most 86400000 ms, which fits both the unsigned parameter
    // and the int timeout the server derives from it.
    RunDisplayServer(&display, listener, static_cast<unsigned>(lifetime * 1000));
    return 0;
}
