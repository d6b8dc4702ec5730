/*
 * Reads and encodes the names stored in the system file. Both readers take the length and charset
 * through one helper and then consume the whole text, also when only part of it is kept. The ANSI
 * reader converts by the charset's code page, while the UTF-16 reader builds the name unit by
 * unit.
 */
#include "plcinfo/sysfile/system_name.h"

#include <vector>

#include "core/language.h"
#include "platform/codepage/codepage.h"

namespace {

// The length byte and, when the version has one, the charset byte; returns
// the number of text bytes that follow.
bool ReadNameHead(CByteCursor& file, WORD version, BYTE& charset, size_t& textBytes)
{
    const BYTE length = file.U8();
    textBytes = length;
    // The length includes the charset byte: a length of 8 means the charset and 7 text bytes.
    if (length != 0 && version >= FIRST_VERSION_WITH_CHARSET) {
        charset = file.U8();
        textBytes = length - 1u;
    }
    return file.Ok();
}

} // namespace

CString DecodeNameText(int codePage, const BYTE* bytes, size_t count)
{
    return CString(DecodeCodePage(static_cast<UINT>(codePage), reinterpret_cast<const char*>(bytes), count));
}

std::string EncodeNameText(int codePage, const CString& text, size_t maxBytes)
{
    std::string out;
    for (wchar_t c : text) {
        // Each character is encoded by itself, so the limit is tested between characters and never
        // falls inside one.
        const std::string encoded = EncodeCodePage(static_cast<UINT>(codePage), std::wstring(1, c));
        if (out.size() + encoded.size() > maxBytes)
            break;
        out += encoded;
    }
    return out;
}

int SystemAnsiCodePage()
{
    return static_cast<int>(THREAD_ANSI_CODE_PAGE);
}

bool ReadAnsiNamePart(CByteCursor& file, WORD version, NamePartLimits limits, BYTE& charset, CString& name)
{
    size_t textBytes = 0;
    if (!ReadNameHead(file, version, charset, textBytes))
        return false;
    name.Empty();
    std::vector<BYTE> text(textBytes);
    if (!file.Bytes(text.data(), textBytes))
        return false;
    // The byte limit applies before conversion and the character limit after it, as a character
    // may take two bytes.
    const size_t used = textBytes < limits.maxBytes ? textBytes : limits.maxBytes;
    name = DecodeNameText(CodePageOfCharset(charset), text.data(), used);
    if (name.size() > limits.maxChars)
        name.resize(limits.maxChars);
    return true;
}

bool ReadUtf16NamePart(CByteCursor& file, WORD version, BYTE& charset, CString& name)
{
    size_t textBytes = 0;
    if (!ReadNameHead(file, version, charset, textBytes))
        return false;
    name.Empty();
    bool ended = false;
    for (size_t i = 0; i < textBytes / 2; ++i) {
        const wchar_t c = static_cast<wchar_t>(file.U16LE());
        // The text ends at its terminator; the rest of the field is padding.
        ended = ended || c == 0;
        if (!ended && name.size() < static_cast<size_t>(MAX_NAME_CHARS))
            name.push_back(c);
    }
    // Seven text bytes make three units and one byte left over, which is skipped here.
    file.Skip(textBytes % 2);
    return file.Ok();
}
