// Windows base types for code that also builds on the Linux host.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdint>
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;
using LONG = std::int32_t;
using WCHAR = wchar_t;
using LPCWSTR = const wchar_t*;
using LPWSTR = wchar_t*;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#endif
