/*
 * Converts ANSI bytes to wide text and back with the Windows API. Decoding measures the text and
 * then converts it in one call; encoding goes one wchar_t at a time, so that the byte limit falls
 * between converted pieces.
 */
#include "plcinfo/system_text.h"

CString DecodeAnsiText(int codePage, const BYTE* bytes, size_t count)
{
    size_t used = 0;
    while (used < count && bytes[used])
        ++used;
    // MultiByteToWideChar rejects a length of 0, so empty text leaves early.
    if (used == 0)
        return CString();
    const char* source = reinterpret_cast<const char*>(bytes);
    // With no output buffer the call returns the size needed, without a terminator because the
    // length is explicit.
    int wide = MultiByteToWideChar(codePage, MB_PRECOMPOSED, source, static_cast<int>(used), nullptr, 0);
    if (wide <= 0)
        return CString();
    CString text(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(codePage, MB_PRECOMPOSED, source, static_cast<int>(used), text.data(), wide);
    return text;
}

std::string EncodeAnsiText(int codePage, const CString& text, size_t maxBytes)
{
    std::string out;
    for (wchar_t c : text) {
        char buffer[8];
        int n = WideCharToMultiByte(codePage, 0, &c, 1, buffer, sizeof buffer, nullptr, nullptr);
        if (n <= 0)
            buffer[0] = '?', n = 1;
        if (out.size() + static_cast<size_t>(n) > maxBytes)
            break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}

int SystemAnsiCodePage()
{
    return static_cast<int>(GetACP());
}
