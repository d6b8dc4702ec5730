// The link through the real communication library, imported by ordinal.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/language.h"
#include "shell/comm_library_win32.h"
#include "shell/display_link.h"
#include "shell/frame_protocol.h"
#include "tests/shell/call_log_win32.h"
#include "tests/shell/win32_link_host.h"

namespace {

// Runs the real import against an address where no display answers. The open must fail with -400
// and leave the library's own code in detail, which ShowCommError then turns into a message.
TEST(ImportedLibrary, OpenWithoutADisplayClosesNothingAndShowsTheLibraryText)
{
    const std::string log = TempPath("zd_link_open_log.txt");
    // Ordinals left in the log by an earlier run could otherwise upset the comparison below.
    std::remove(log.c_str());
    // Port 1 on loopback: nothing listens there.
    SetEnvironmentVariableA("ZD_DISPLAY", "127.0.0.1:1");
    SetEnvironmentVariableA("ZD_UIF_LOG", log.c_str());
    CImportedCommLibrary library;
    CWin32LinkHost host;
    BindDisplayLink(&library, &host);
    g_uiLanguage = 10;

    int detail = 0;
    EXPECT_EQ(OpenDisplayLink(nullptr, &detail), -400);
    EXPECT_NE(detail, 0);
    // The whole string is compared, so one more logged call fails the test.
    EXPECT_EQ(LoggedOrdinals(log), "204 41 153 8");
    EXPECT_STREQ(LinkContext().appName, "TARVO");

    ShowCommError(-400, detail);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(host.messages[0].empty()) << "the library's text for its code";

    SetEnvironmentVariableA("ZD_UIF_LOG", nullptr);
    SetEnvironmentVariableA("ZD_DISPLAY", nullptr);
    // The link holds the addresses of two locals and must be unbound before they go out of scope.
    BindDisplayLink(nullptr, nullptr);
    g_uiLanguage = 0;
    std::remove(log.c_str());
}

} // namespace
