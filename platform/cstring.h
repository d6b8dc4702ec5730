// Wide string type of the programs, in place of the class library's string.
// Formatting is our own so that "%s" (wide), "%S" (narrow), "%d", "%X" and
// friends behave the same on Windows and on the Linux host.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/wintypes.h"

class CString : public std::wstring {
public:
    CString() = default;
    CString(const wchar_t* text) : std::wstring(text ? text : L"") {}
    CString(const wchar_t* text, size_t count) : std::wstring(text, count) {}
    CString(std::wstring text) : std::wstring(std::move(text)) {}
    CString(size_t count, wchar_t ch) : std::wstring(count, ch) {}

    int GetLength() const { return static_cast<int>(size()); }
    bool IsEmpty() const { return empty(); }
    void Empty() { clear(); }
    operator const wchar_t*() const { return c_str(); }
    // Indexing by int must not compete with the pointer conversion above.
    wchar_t& operator[](int index) { return std::wstring::operator[](static_cast<size_t>(index)); }
    const wchar_t& operator[](int index) const { return std::wstring::operator[](static_cast<size_t>(index)); }
    wchar_t& operator[](size_t index) { return std::wstring::operator[](index); }
    const wchar_t& operator[](size_t index) const { return std::wstring::operator[](index); }

    void Format(const wchar_t* format, ...);
    void FormatV(const wchar_t* format, va_list args);
    // Loads string `id` from the current resource module; false (and an
    // empty text) when there is no such string.
    bool LoadString(UINT id);

    CString Left(int count) const;
    CString Mid(int first, int count = -1) const;
    CString Right(int count) const;
    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t* text, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int CompareNoCase(const wchar_t* other) const;
    CString& MakeUpper();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim() { TrimRight(); return TrimLeft(); }
};

// String `id` of the current resource module; empty when there is none.
CString LoadText(UINT id);

// Formats like swprintf with the fixed conversions listed in cstring.cpp.
std::wstring FormatWide(const wchar_t* format, va_list args);

// Case-insensitive comparison of ASCII letters; other characters compare by
// code.
int CompareNoCaseAscii(const wchar_t* a, const wchar_t* b);
