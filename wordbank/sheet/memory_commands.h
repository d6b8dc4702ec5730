// The editor's internal-memory text commands: read and write a run of
// 16-bit words of the display's internal memory, "WD" for device code
// 0xA6 and "WR" for every other code, with the address and the count in
// four decimal digits each. Called between OpenDisplayLink and
// CloseDisplayLink, on the program's one connection.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

// The highest address the four-digit field holds, and the most words whose
// read reply (2048 bytes) or write request (2048 bytes) fits its buffer.
constexpr DWORD MEMORY_MAX_ADDRESS = 9999;
constexpr WORD MEMORY_MAX_READ_WORDS = 510;
constexpr WORD MEMORY_MAX_WRITE_WORDS = 507;
// Reply buffer of a write.
constexpr int MEMORY_WRITE_REPLY_SIZE = 20;

// Device code of the display's internal word device ("WD").
constexpr BYTE DEVICE_CODE_WD = 0xA6;

// Whether the items of a run (addresses address .. address + count - 1)
// all fit the four address digits of the commands.
bool MemoryRunFits(DWORD address, WORD count);

// 0 with the words stored; 1 the reply failed its check or does not echo
// the request, as a refusal does (nothing stored);
// -300 an address, count or run that does not fit the request (nothing
// sent); any other value is the communication library's code, unchanged.
int ReadMemoryWords(BYTE deviceCode, DWORD address, WORD count, WORD* words);
int WriteMemoryWords(BYTE deviceCode, DWORD address, WORD count, const WORD* words);

// The text a failed display-link step shows: the library's own text for
// -400 (library code in detail), string 20004 for every other result.
CString LinkErrorText(int result, int detail);
// LinkErrorText in a message box with OK.
void ShowLinkError(int result, int detail);
