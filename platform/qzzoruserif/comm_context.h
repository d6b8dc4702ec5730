// The connection block that the communication interface library interprets.
// The programs write only the zero fill and the application name; the library
// fills the rest, and the automatic connection setting reads and changes the
// named fields. The layout crosses a library boundary, so it is packed and
// every field the system touches is pinned by a static_assert.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Settings of one connection. Bytes not named here belong to the library and
// are carried through unchanged.
struct CommSettingsBlock {
    std::int16_t connectionType;   // 1 RS-232C, 6 modem
    std::int16_t comPort;          // 1..6
    std::uint8_t reserved4[4];
    std::int16_t baudCode;         // 3 = 9600, 4 = 19200, 7 = 115200 bit/s
    std::int16_t dataBits;
    std::int16_t parity;           // 0 none, 1 odd, 2 even
    std::int16_t stopBits;
    std::uint8_t reserved16[116];
    std::uint16_t autoSetOptions;  // AUTOSET_VARY_*; 0 = automatic setting off
    std::uint8_t reserved134[66];
};

struct CommContext {
    std::uint8_t reserved0[2];
    char appName[80];              // ANSI application name, NUL-terminated
    std::int16_t deviceNumber;
    std::uint8_t reserved84[6];
    std::uint16_t flags;           // CTX_FLAG_*; other bits are the library's
    std::uint8_t reserved92[2];
    std::int16_t languageIndex;    // library language 0..9
    std::int16_t variantNumber;    // resource-library variant
    std::uint8_t reserved98[4];
    CommSettingsBlock settings;
};

#pragma pack(pop)

constexpr std::uint16_t CTX_FLAG_AUTOSET = 0x0008;
constexpr std::uint16_t CTX_FLAG_RESTORE = 0x0010;
constexpr std::uint16_t CTX_FLAG_SILENT_SCAN = 0x1000;

constexpr std::uint16_t AUTOSET_VARY_DATABITS = 0x0001;
constexpr std::uint16_t AUTOSET_VARY_PARITY = 0x0002;
constexpr std::uint16_t AUTOSET_VARY_BAUD = 0x0008;

constexpr std::int16_t CONNECTION_RS232C = 1;
constexpr std::int16_t CONNECTION_MODEM = 6;

static_assert(sizeof(CommSettingsBlock) == 200);
static_assert(offsetof(CommSettingsBlock, connectionType) == 0);
static_assert(offsetof(CommSettingsBlock, comPort) == 2);
static_assert(offsetof(CommSettingsBlock, baudCode) == 8);
static_assert(offsetof(CommSettingsBlock, dataBits) == 10);
static_assert(offsetof(CommSettingsBlock, parity) == 12);
static_assert(offsetof(CommSettingsBlock, stopBits) == 14);
static_assert(offsetof(CommSettingsBlock, autoSetOptions) == 132);

static_assert(sizeof(CommContext) == 302);
static_assert(offsetof(CommContext, appName) == 2);
static_assert(offsetof(CommContext, deviceNumber) == 82);
static_assert(offsetof(CommContext, flags) == 90);
static_assert(offsetof(CommContext, languageIndex) == 94);
static_assert(offsetof(CommContext, variantNumber) == 96);
static_assert(offsetof(CommContext, settings) == 102);
