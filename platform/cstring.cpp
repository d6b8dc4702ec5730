/*
 * Formats wide text in the manner of printf and implements the slicing, searching and trimming of
 * CString. FormatWide walks the format once: for each conversion it reads flags, width, precision
 * and length modifier in that order, takes the argument, builds the body and lets Pad fit it to
 * the width. A '*' and the value itself advance the same va_list, so the order of these reads must
 * match the order of the arguments. The CString methods check their int positions and counts
 * before these reach std::wstring as size_t.
 */
#include "platform/cstring.h"

#include <cstdint>

#include "platform/resstring.h"

namespace {

// Conversions: d i u x X o c s S %, flags "-0+ #", width and precision
// (numbers or '*'), length modifiers h hh l ll z I64. "%s" takes a wide
// string and "%S" a narrow one on every target, as the programs expect.
struct Conversion {
    bool left = false, zero = false, plus = false, space = false, alt = false;
    int width = 0;
    // -1 means no precision was given, which differs from 0: "%.0d" of 0 prints no digit at all.
    int precision = -1;
    int length = 0;  // 0 int, 1 long, 2 long long, -1 short, -2 char, 3 size_t
};

// prefixLen counts the sign or "0x" characters at the front of body, so that zeros go behind them:
// "%05d" of -42 has the body "-42" and prefixLen 1 and becomes "-0042". A body wider than the
// field is kept whole.
void Pad(std::wstring& out, const std::wstring& body, const Conversion& conv, size_t prefixLen)
{
    size_t width = conv.width > 0 ? static_cast<size_t>(conv.width) : 0;
    if (body.size() >= width) {
        out += body;
    } else if (conv.left) {
        out += body;
        out.append(width - body.size(), L' ');
    } else if (conv.zero && conv.precision < 0) {
        // Reached only without a precision, which turns zero fill off: "%05.2d" of 7 has the body
        // "07" and gets three spaces in front.
        out.append(body, 0, prefixLen);
        out.append(width - body.size(), L'0');
        out.append(body, prefixLen, std::wstring::npos);
    } else {
        out.append(width - body.size(), L' ');
        out += body;
    }
}

// The loop yields nothing for zero; the default minimum of one digit then supplies the "0". With
// precision 4, 42 becomes "0042".
std::wstring Digits(std::uint64_t value, unsigned base, bool upper, int precision)
{
    const wchar_t* set = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
    std::wstring digits;
    while (value != 0) {
        digits.insert(digits.begin(), set[value % base]);
        value /= base;
    }
    int minDigits = precision < 0 ? 1 : precision;
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, minDigits - digits.size(), L'0');
    return digits;
}

// The list is passed by reference so that each read moves the caller on. Short and char arguments
// arrive promoted to int and are cut back here: "%hd" of 65537 gives 1.
std::int64_t SignedArg(const Conversion& conv, va_list& args)
{
    switch (conv.length) {
    case 1: return va_arg(args, long);
    case 2: return va_arg(args, long long);
    case 3: return static_cast<std::int64_t>(va_arg(args, std::ptrdiff_t));
    case -1: return static_cast<short>(va_arg(args, int));
    case -2: return static_cast<signed char>(va_arg(args, int));
    default: return va_arg(args, int);
    }
}

std::uint64_t UnsignedArg(const Conversion& conv, va_list& args)
{
    switch (conv.length) {
    case 1: return va_arg(args, unsigned long);
    case 2: return va_arg(args, unsigned long long);
    case 3: return va_arg(args, size_t);
    case -1: return static_cast<unsigned short>(va_arg(args, unsigned int));
    case -2: return static_cast<unsigned char>(va_arg(args, unsigned int));
    default: return va_arg(args, unsigned int);
    }
}

// No digits give 0, so "%.d" means precision 0. The bound on n keeps the result at 999999 or less,
// and the multiplication cannot overflow.
int ReadNumber(const wchar_t*& p, va_list& args)
{
    if (*p == L'*') {
        ++p;
        return va_arg(args, int);
    }
    int n = 0;
    while (*p >= L'0' && *p <= L'9' && n < 100000)
        n = n * 10 + (*p++ - L'0');
    return n;
}

}  // namespace

std::wstring FormatWide(const wchar_t* format, va_list argsIn)
{
    std::wstring out;
    if (!format)
        return out;
    va_list args;
    // Reading from a copy leaves the caller's list where it was; the copy needs its own va_end on
    // both ways out.
    va_copy(args, argsIn);
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') {
            out += *p;
            continue;
        }
        ++p;
        if (*p == L'%') {
            out += L'%';
            continue;
        }
        Conversion conv;
        // Flags come in any order. A leading '0' is taken here, so "%08X" sets zero and then reads
        // the width 8.
        for (;; ++p) {
            if (*p == L'-') conv.left = true;
            else if (*p == L'0') conv.zero = true;
            else if (*p == L'+') conv.plus = true;
            else if (*p == L' ') conv.space = true;
            else if (*p == L'#') conv.alt = true;
            else break;
        }
        conv.width = ReadNumber(p, args);
        // A negative width can come only from '*' and means left alignment in a field of its
        // absolute value.
        if (conv.width < 0) {
            conv.left = true;
            conv.width = -conv.width;
        }
        if (*p == L'.') {
            ++p;
            // A negative precision from '*' counts as none given, because the later tests look
            // only at its sign.
            conv.precision = ReadNumber(p, args);
        }
        if (*p == L'h') {
            ++p;
            conv.length = -1;
            if (*p == L'h') { ++p; conv.length = -2; }
        } else if (*p == L'l') {
            ++p;
            conv.length = 1;
            if (*p == L'l') { ++p; conv.length = 2; }
        } else if (*p == L'z') {
            ++p;
            conv.length = 3;
        } else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
            p += 3;
            conv.length = 2;
        }
        std::wstring body;
        size_t prefixLen = 0;
        switch (*p) {
        case L'd':
        case L'i': {
            std::int64_t v = SignedArg(conv, args);
            // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose
            // signed negation would overflow.
            std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            if (v < 0) body = L"-";
            else if (conv.plus) body = L"+";
            else if (conv.space) body = L" ";
            prefixLen = body.size();
            body += Digits(magnitude, 10, false, conv.precision);
            break;
        }
        case L'u':
            body = Digits(UnsignedArg(conv, args), 10, false, conv.precision);
            break;
        case L'o':
            body = Digits(UnsignedArg(conv, args), 8, false, conv.precision);
            break;
        case L'x':
        case L'X': {
            std::uint64_t v = UnsignedArg(conv, args);
            // Zero gets no prefix even with '#', so "%#x" of 0 is plain "0".
            if (conv.alt && v != 0) body = *p == L'x' ? L"0x" : L"0X";
            prefixLen = body.size();
            body += Digits(v, 16, *p == L'X', conv.precision);
            break;
        }
        case L'c':
            body = static_cast<wchar_t>(va_arg(args, int));
            break;
        case L's': {
            const wchar_t* s = va_arg(args, const wchar_t*);
            body = s ? s : L"(null)";
            if (conv.precision >= 0 && body.size() > static_cast<size_t>(conv.precision))
                body.resize(conv.precision);
            break;
        }
        case L'S': {
            const char* s = va_arg(args, const char*);
            // Each byte becomes the character of the same code, without a code page. Going through
            // unsigned char keeps 0xE9 at U+00E9 instead of extending its sign.
            for (const char* c = s ? s : "(null)"; *c; ++c)
                body += static_cast<wchar_t>(static_cast<unsigned char>(*c));
            if (conv.precision >= 0 && body.size() > static_cast<size_t>(conv.precision))
                body.resize(conv.precision);
            break;
        }
        // The format ended inside a conversion. Returning here keeps the loop's ++p from stepping
        // past the terminator.
        case L'\0':
            va_end(args);
            return out;
        default:
            // An unknown letter is printed as itself and takes no value from the list.
            body = *p;
            break;
        }
        Conversion padConv = conv;
        // Text is filled with spaces even when the '0' flag is given.
        if (*p == L'c' || *p == L's' || *p == L'S')
            padConv.zero = false;
        Pad(out, body, padConv, prefixLen);
    }
    va_end(args);
    return out;
}

// Both pointers must be non-null. Letters compare as lower case, so "_" (95) sorts before "A",
// which counts as 97.
int CompareNoCaseAscii(const wchar_t* a, const wchar_t* b)
{
    auto lower = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; };
    for (;; ++a, ++b) {
        wchar_t ca = lower(*a), cb = lower(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

void CString::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const wchar_t* format, va_list args)
{
    // The result is complete before it is assigned, so an argument may point into this very
    // string.
    assign(FormatWide(format, args));
}

bool CString::LoadString(UINT id)
{
    clear();
    std::wstring text;
    if (!LoadResourceString(id, text))
        return false;
    assign(text);
    return true;
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString CString::Left(int count) const
{
    if (count <= 0) return CString();
    return CString(substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first, int count) const
{
    if (first < 0) first = 0;
    // substr throws for a start beyond the end, so such a start gives an empty string here. The
    // default count of -1 takes the rest: Mid(2) of "abcd" is "cd".
    if (static_cast<size_t>(first) >= size()) return CString();
    if (count < 0) return CString(substr(first));
    return CString(substr(first, static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    if (count <= 0) return CString();
    // Without this test size() - count would wrap round for a count larger than the string.
    if (static_cast<size_t>(count) >= size()) return *this;
    return CString(substr(size() - count));
}

int CString::Find(wchar_t ch, int start) const
{
    // A start equal to the length is allowed; it simply finds no character.
    if (start < 0 || static_cast<size_t>(start) > size()) return -1;
    size_t at = find(ch, start);
    return at == npos ? -1 : static_cast<int>(at);
}

int CString::Find(const wchar_t* text, int start) const
{
    if (!text || start < 0 || static_cast<size_t>(start) > size()) return -1;
    size_t at = find(text, start);
    return at == npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(wchar_t ch) const
{
    size_t at = rfind(ch);
    return at == npos ? -1 : static_cast<int>(at);
}

int CString::CompareNoCase(const wchar_t* other) const
{
    return CompareNoCaseAscii(c_str(), other ? other : L"");
}

CString& CString::MakeUpper()
{
    for (wchar_t& c : *this)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
    return *this;
}

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < size() && (at(n) == L' ' || at(n) == L'\t' || at(n) == L'\r' || at(n) == L'\n')) ++n;
    erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    while (!empty() && (back() == L' ' || back() == L'\t' || back() == L'\r' || back() == L'\n')) pop_back();
    return *this;
}
