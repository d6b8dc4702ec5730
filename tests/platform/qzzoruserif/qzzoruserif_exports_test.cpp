#include "tests/platform/qzzoruserif/uif_by_ordinal.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace {

struct LibraryExport {
    const char* library;
    const char* name;
    int ordinal;
};

// The ordinals the programs and the auto-connect library are built against.
const LibraryExport EXPORTS[] = {
    {"QzZorUserIF.dll", "UifInitContext", 204},      {"QzZorUserIF.dll", "UifRegisterApplication", 41},
    {"QzZorUserIF.dll", "UifSetLanguage", 153},      {"QzZorUserIF.dll", "UifOpen", 8},
    {"QzZorUserIF.dll", "UifBeginAccess", 59},       {"QzZorUserIF.dll", "UifEndAccess", 61},
    {"QzZorUserIF.dll", "UifClose", 14},             {"QzZorUserIF.dll", "UifNotifyConnected", 42},
    {"QzZorUserIF.dll", "UifExchangeFrame", 180},    {"QzZorUserIF.dll", "UifExchangeText", 63},
    {"QzZorUserIF.dll", "UifGetErrorText", 70},      {"QzZorUserIF.dll", "UifQueryDword", 1},
    {"QzZorUserIF.dll", "UifRefreshConnection", 15}, {"QzZorUserIF.dll", "UifApplyDeviceSettings", 138},
    {"QzZorUserIF.dll", "UifIsAutoSetBlocked", 151}, {"QzZorUserIF.dll", "UifGetInstallFolder", 256},
    {"QzZorUserIF.dll", "UifGetDeviceData", 282},    {"QzTqWin.dll", "TqWinAutoSet", 1},
};

// Every export resolves by its ordinal; the communication library's exports
// carry no names, the auto-connect library's keeps its one name.
TEST(LibraryExports, ResolveByOrdinalOnly)
{
    for (const LibraryExport& entry : EXPORTS) {
        HMODULE module = LoadLibraryA(entry.library);
        ASSERT_NE(module, nullptr) << entry.library;
        EXPECT_NE(GetProcAddress(module, MAKEINTRESOURCEA(entry.ordinal)), nullptr)
            << entry.name << " @" << entry.ordinal;
        const bool named = std::string(entry.library) == "QzTqWin.dll";
        EXPECT_EQ(GetProcAddress(module, entry.name) != nullptr, named) << entry.name;
    }
}

// Without a context there is nothing to set: the call fails as a failed
// setting does.
TEST(LibraryExports, AutoSetRefusesAMissingContext)
{
    HMODULE module = LoadLibraryA("QzTqWin.dll");
    ASSERT_NE(module, nullptr);
    using AutoSet = int(__stdcall*)(int, void*);
    const auto autoSet = reinterpret_cast<AutoSet>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(1))));
    ASSERT_NE(autoSet, nullptr);
    EXPECT_EQ(autoSet(0, nullptr), UIF_ERR_AUTOSET_FAILED);
}

} // namespace
