// tqwin_call: one automatic setting in a process of its own, for the test
// of the device lock across processes and for the benchmark.
//   tqwin_call <folder> <language> <options> [device [data-bits]]
// The display comes from ZD_DISPLAY as for any caller. Prints
//   result R baud B parity P bits D enter T leave T
// with the context's settings afterwards and the system time in ms around
// the call.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/addons/autoset/tqwin_session.h"

namespace {

unsigned long long NowMs()
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return ((static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime) / 10000;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4 || argc > 6) {
        std::fputs("usage: tqwin_call <folder> <language> <options> [device [data-bits]]\n", stderr);
        return 2;
    }
    CTqWinSession session;
    if (!session.Load(argv[1])) {
        std::fputs("tqwin_call: the libraries do not load\n", stderr);
        return 1;
    }
    const int language = static_cast<int>(std::wcstol(argv[2], nullptr, 0));
    const WORD options = static_cast<WORD>(std::wcstoul(argv[3], nullptr, 0));
    const short device = argc >= 5 ? static_cast<short>(std::wcstol(argv[4], nullptr, 0)) : 0;
    const short dataBits = argc == 6 ? static_cast<short>(std::wcstol(argv[5], nullptr, 0)) : 0;
    if (const int open = session.Open(language, options, device, dataBits)) {
        std::fprintf(stderr, "tqwin_call: open failed with %d\n", open);
        return 1;
    }
    const unsigned long long enter = NowMs();
    const int result = session.AutoSet();
    const unsigned long long leave = NowMs();
    const CommSettingsBlock& settings = session.context.settings;
    std::printf("result %d baud %d parity %d bits %d enter %llu leave %llu\n", result, settings.baudCode,
                settings.parity, settings.dataBits, enter, leave);
    std::fflush(stdout);
    session.Close();
    return 0;
}
