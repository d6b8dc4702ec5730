/*
 * Converts between ANSI code-page bytes and wide text through iconv. Each call opens its own
 * Converter and feeds it one character at a time, so a piece without a mapping is replaced (U+FFFD
 * when decoding, '?' when encoding) and the rest still converts. If iconv does not know the code
 * page, decoding returns empty text, while encoding turns each character into '?'.
 */
#include "plcinfo/system_text.h"

#include <cerrno>
#include <iconv.h>

namespace {

std::string CodePageName(int codePage)
{
    return "CP" + std::to_string(codePage);
}

class Converter {
public:
    // iconv_open takes the target encoding first, and these parameters keep that order; swapped
    // arguments would still compile, as both are strings.
    Converter(const std::string& to, const std::string& from) : m_cd(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter()
    {
        if (Ok())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // Converts a whole piece; false when it has no mapping or is incomplete.
    bool Convert(const char* in, size_t inSize, char* out, size_t& outSize)
    {
        // Puts the descriptor back into its initial state, so a piece that failed before cannot
        // affect this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        char* dst = out;
        size_t room = outSize;
        size_t r = iconv(m_cd, &src, &inSize, &dst, &room);
        // Turns the capacity into the bytes written: 16 with 12 left over gives 4.
        outSize -= room;
        return r != static_cast<size_t>(-1) && inSize == 0;
    }

private:
    iconv_t m_cd;
};

} // namespace

CString DecodeAnsiText(int codePage, const BYTE* bytes, size_t count)
{
    size_t used = 0;
    while (used < count && bytes[used])
        ++used;
    CString text;
    Converter conv("WCHAR_T", CodePageName(codePage));
    if (!conv.Ok())
        return text;
    // One byte or a double-byte pair at a time, so a bad byte costs one
    // character and never the rest of the text.
    size_t pos = 0;
    while (pos < used) {
        wchar_t wide[4];
        size_t outSize = sizeof wide;
        size_t take = 1;
        bool done = conv.Convert(reinterpret_cast<const char*>(bytes + pos), 1, reinterpret_cast<char*>(wide), outSize);
        // A lead byte alone fails as incomplete and is tried again with its successor: in code
        // page 932, 0x82 fails but 0x82 0xA0 gives one character.
        if (!done && pos + 1 < used) {
            take = 2;
            outSize = sizeof wide;
            done = conv.Convert(reinterpret_cast<const char*>(bytes + pos), 2, reinterpret_cast<char*>(wide), outSize);
        }
        // After a failed pair only one byte is skipped, so the second byte still gets its own try.
        if (done)
            text.append(wide, outSize / sizeof(wchar_t));
        else
            take = 1, text.push_back(L'\xFFFD');
        pos += take;
    }
    return text;
}

std::string EncodeAnsiText(int codePage, const CString& text, size_t maxBytes)
{
    std::string out;
    Converter conv(CodePageName(codePage), "WCHAR_T");
    for (wchar_t c : text) {
        char buffer[8];
        size_t n = sizeof buffer;
        if (!conv.Ok() || !conv.Convert(reinterpret_cast<const char*>(&c), sizeof c, buffer, n))
            buffer[0] = '?', n = 1;
        // Stops before a character that does not fit whole: with maxBytes 3, two double-byte
        // characters yield 2 bytes, not a split pair.
        if (out.size() + n > maxBytes)
            break;
        out.append(buffer, n);
    }
    return out;
}

int SystemAnsiCodePage()
{
    return 1252;
}
