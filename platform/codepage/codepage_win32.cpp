/*
 * Converts between code-page bytes and wide text through the Windows conversion calls. Each
 * direction asks for the needed length with a first call, sizes the string, then converts into it
 * with a second. Unknown pages, empty input and failed calls give an empty text.
 */
#include "platform/codepage/codepage.h"

#include <cstring>

namespace {

bool Known(UINT codePage)
{
    switch (codePage) {
    case THREAD_ANSI_CODE_PAGE:
    case 1252: case 932: case 936: case 950: case 949:
    case 874: case 1254: case 850: case 1251: case 1258:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::wstring DecodeCodePage(UINT codePage, const char* bytes, size_t count)
{
    if (!Known(codePage) || !bytes)
        return std::wstring();
    const void* nul = std::memchr(bytes, 0, count);
    if (nul)
        count = static_cast<size_t>(static_cast<const char*>(nul) - bytes);
    // The system call takes an int length and treats 0 as an error, so both limits are tested
    // before the cast below.
    if (count == 0 || count > 0x7FFFFFFF)
        return std::wstring();
    int length = static_cast<int>(count);
    int needed = MultiByteToWideChar(codePage, MB_PRECOMPOSED, bytes, length, nullptr, 0);
    if (needed <= 0)
        return std::wstring();
    std::wstring text(static_cast<size_t>(needed), L'\0');
    int written = MultiByteToWideChar(codePage, MB_PRECOMPOSED, bytes, length, text.data(), needed);
    // A failed second call returns 0, which leaves an empty text rather than a run of NULs.
    text.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return text;
}

std::string EncodeCodePage(UINT codePage, const std::wstring& text)
{
    if (!Known(codePage) || text.empty() || text.size() > 0x7FFFFFFF)
        return std::string();
    int length = static_cast<int>(text.size());
    int needed = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return std::string();
    std::string bytes(static_cast<size_t>(needed), '\0');
    int written = WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), needed, nullptr, nullptr);
    bytes.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return bytes;
}
