// Address texts back into packed addresses.
//
// Grammar, by notation: the text is split at the first "-", then at the
// first "." of what is left, then at the first ":", then at "/"; each step
// takes its part and the rest (the head) is read last by the notation's head
// rule. Each number part is an unsigned 32-bit number in a fixed radix with
// optional leading blanks; an empty part reads as 0. A text that breaks any
// rule is refused as a whole (-1); a misaligned address of a bit-counting
// notation gives its own code (-100 to -104).
#include "plcinfo/devices/plc_info.h"

#include <iterator>
#include <string>
#include <string_view>

#include "plcinfo/devices/address_notation.h"
#include "core/number_chars.h"
#include "plcinfo/devices/notation.h"
#include "plcinfo/devices/number_part.h"

namespace {

using View = std::wstring_view;

constexpr int MALFORMED = -1;

// The first sep in text, or npos. Address texts are a few characters long,
// too short for a library search to pay for its call.
size_t FindChar(View text, wchar_t sep)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == sep)
            return i;
    return View::npos;
}

// Splits text at the first sep: text keeps what stands before it.
bool SplitAt(View& text, wchar_t sep, View& after)
{
    const size_t at = FindChar(text, sep);
    if (at == View::npos)
        return false;
    after = text.substr(at + 1);
    text = text.substr(0, at);
    return true;
}

View AllBut(View text, size_t n) { return text.substr(0, text.size() > n ? text.size() - n : 0); }
View LastOf(View text, size_t n) { return text.size() > n ? text.substr(text.size() - n) : text; }

bool AllDigitsOf(View text, int radix)
{
    for (wchar_t c : text)
        if (!IsDigitOfRadix(c, radix))
            return false;
    return true;
}

bool NeedsDot(int n) { return n == 23 || n == 31 || n == 32 || n == 44 || n == 49 || n == 54 || n == 57 || n == 60; }

bool NeedsColon(int n) { return n == 33 || (n >= 35 && n <= 43) || (n >= 45 && n <= 47) || n == 49 || n == 50; }

bool LowPartAfterDash(int n) { return n == 7 || n == 8 || n == 30 || n == 51; }

class CAddressTextParser {
public:
    CAddressTextParser(int notation, int unitNumber, DWORD& address, BYTE& bit)
        : m_notation(notation), m_unitNumber(unitNumber), m_address(address), m_bit(bit)
    {
    }

    int Parse(View head)
    {
        // Most texts are a bare number: one look for every separator at
        // once spares a search for each.
        if (IsBare(head))
            return NeedsSeparator() || !Head(head) ? MALFORMED : Alignment();
        if (!Dash(head) || !Dot(head) || !Colon(head))
            return MALFORMED;
        const size_t slash = FindChar(head, L'/');
        if (m_notation == 34)
            return slash == View::npos ? MALFORMED : Slash(head) ? 0 : MALFORMED;
        if (slash != View::npos || !Head(head))
            return MALFORMED;
        return Alignment();
    }

private:
    static bool IsBare(View text)
    {
        for (wchar_t c : text)
            if (c == L'-' || c == L'.' || c == L':' || c == L'/')
                return false;
        return true;
    }

    // Whether the notation's grammar requires a separator of its own.
    bool NeedsSeparator() const { return LowPartAfterDash(m_notation) || NeedsDot(m_notation) || NeedsColon(m_notation) || m_notation == 34; }

    bool Dash(View& head)
    {
        View part;
        if (!SplitAt(head, L'-', part))
            return !LowPartAfterDash(m_notation);
        DWORD v;
        switch (m_notation) {
        case 7:
            if (!ReadLimitedPart(part, 10, 15, v)) return false;
            m_address = v;
            return true;
        case 8:
            if (!ReadLimitedPart(part, 10, 7, v)) return false;
            m_address = v;
            return true;
        case 30: case 51:
            if (!ReadLimitedPart(part, 16, 15, v)) return false;
            m_address = v;
            return true;
        default:
            if (!ReadLimitedPart(part, 16, 15, v)) return false;
            m_bit = static_cast<BYTE>(v);
            return true;
        }
    }

    bool Dot(View& head)
    {
        View part;
        const bool found = SplitAt(head, L'.', part);
        if (found != NeedsDot(m_notation))
            return false;
        if (!found)
            return true;
        DWORD v, high;
        switch (m_notation) {
        case 23: case 54: case 57: case 60:
            if (!ReadLimitedPart(part, 16, 15, v)) return false;
            m_address = v;
            return true;
        case 31: case 49:
            if (!ReadLimitedPart(part, 10, 15, v)) return false;
            m_address |= v;
            return true;
        case 32: {
            View low;
            if (!SplitAt(part, L'/', low) || !ReadLimitedPart(low, 10, 15, v)) return false;
            m_address = v;
            if (!ReadLimitedPart(part, 10, 0xFFF, high)) return false;
            m_address |= high << 4;
            return true;
        }
        default:  // 44
            if (!ReadLimitedPart(part, 10, 0xFFF, v)) return false;
            m_address = v;
            return true;
        }
    }

    bool Colon(View& head)
    {
        const size_t colon = FindChar(head, L':');
        if (colon == View::npos)
            return !NeedsColon(m_notation);
        DWORD v, high;
        if (!NeedsColon(m_notation)) {
            // Units other than 0 accept a ":" inside a station suffix.
            const size_t paren = FindChar(head, L'(');
            if (m_unitNumber == 0 || paren == View::npos)
                return false;
            head = head.substr(0, paren);
            if (ReadNumberPart(head, 16, v) != NumberPart::Ok) return false;
            m_address = (v & 0xFF) << 20;
            return true;
        }
        View before = head.substr(0, colon);
        View after = head.substr(colon + 1);
        head = before;
        switch (m_notation) {
        case 33: {
            View low;
            if (!SplitAt(after, L'/', low) || !ReadLimitedPart(low, 10, 15, v)) return false;
            m_address = v;
            if (!ReadLimitedPart(after, 10, 0xFFF, high)) return false;
            m_address |= high << 4;
            return true;
        }
        case 43: {
            View low;
            if (!SplitAt(after, L'/', low) || ReadNumberPart(low, 10, v) != NumberPart::Ok) return false;
            m_address = v & 0xFF;
            if (!ReadLimitedPart(after, 10, 0xFFF, high)) return false;
            m_address |= high << 8;
            return true;
        }
        case 45:
            if (!ReadLimitedPart(after, 10, 0xFFF, v)) return false;
            m_address = v;
            return true;
        case 46: case 47:
            if (!ReadLimitedPart(after, 10, 0xFFF, v)) return false;
            m_address = v << 4;
            return true;
        case 49:
            head = after;
            if (ReadNumberPart(before, 16, v) != NumberPart::Ok) return false;
            m_address |= (v & 0xFF) << 24;
            return true;
        case 50:
            head = after;
            if (ReadNumberPart(before, 16, v) != NumberPart::Ok) return false;
            m_address = (v & 0xFF) << 20;
            return true;
        default:  // 35 to 42
            if (!ReadLimitedPart(after, 10, 0xFFF, v)) return false;
            m_address = v << 8;
            return true;
        }
    }

    bool Slash(View head)
    {
        View low;
        SplitAt(head, L'/', low);
        DWORD v, high;
        if (!ReadLimitedPart(low, 10, 15, v)) return false;
        m_address = v;
        if (!ReadLimitedPart(head, 10, 0xFFF, high)) return false;
        m_address |= high << 4;
        return true;
    }

    // value x 2^shift joined to the tail; a value that does not fit is refused.
    bool Join(View part, int radix, DWORD limit, int shift)
    {
        DWORD v;
        if (!ReadLimitedPart(part, radix, limit, v)) return false;
        m_address |= v << shift;
        return true;
    }

    bool Set(View part, int radix)
    {
        DWORD v;
        if (ReadNumberPart(part, radix, v) != NumberPart::Ok) return false;
        m_address = v;
        return true;
    }

    // A high part in one radix, then the last `lowDigits` characters as one
    // low part below 16 in another; address = high x 16 + low.
    bool HighAndLow(View head, int highRadix, int lowRadix, size_t lowDigits, DWORD lowLimit)
    {
        DWORD high, low;
        if (!ReadLimitedPart(AllBut(head, lowDigits), highRadix, 0x0FFFFFFF, high) ||
            !ReadLimitedPart(LastOf(head, lowDigits), lowRadix, lowLimit, low))
            return false;
        m_address = high << 4 | low;
        return true;
    }

    bool Head(View head)
    {
        if (const int radix = PlainNotationRadix(m_notation))
            return Set(head, radix);
        switch (m_notation) {
        case 3: case 52: case 56:
            return HighAndLow(head, 10, 16, 1, 15);
        case 4:
            return HighAndLow(head, 10, 10, 2, 15);
        case 20:
            return HighAndLow(head, 10, 10, 2, 0);
        case 7: case 23: case 31: case 51: case 54: case 57: case 60:
            return Join(head, m_notation == 23 || m_notation == 60 ? 16 : 10, 0x0FFFFFFF, 4);
        case 8:
            return Join(head, 10, 0x1FFFFFFF, 3);
        case 10: return Notation10(head);
        case 11: return Notation11(head);
        case 15: case 16: return Notation15(head);
        case 17: case 18: return Notation17(head);
        case 21: {
            DWORD high, low;
            if (!ReadLimitedPart(AllBut(head, 2), 16, 0xFFFFFF, high) ||
                ReadNumberPart(LastOf(head, 2), 10, low) != NumberPart::Ok)
                return false;
            m_address = high << 8 | low;
            return true;
        }
        case 22:
            return HighAndLow(head, 16, 10, 1, 9);
        case 29: case 30: return Notation29(head);
        case 32: case 33: case 46: case 47:
            return Join(head, 10, 0xFFF, 16);
        case 44: case 45:
            return Join(head, 10, 0xFFF, 12);
        case 49:
            return Join(head, 10, 0xFFFFF, 4);
        case 50:
            return Join(head, 10, 0xFFFFF, 0);
        case 59:
            return HighAndLow(head, 16, 16, 1, 15);
        default:
            if (m_notation >= 35 && m_notation <= 43)
                return Join(head, 10, 0xFFF, 20);
            return true;  // 48 and unknown notations read no head
        }
    }

    // H (hex), O (one octal digit), L (one hex digit): L + O x 16 + H x 128.
    bool Notation10(View head)
    {
        if (!AllDigitsOf(head, 16))
            return false;
        DWORD h = 0, o = 0, l = 0;
        if (!head.empty() && !ReadLimitedPart(head.substr(head.size() - 1), 16, 15, l)) return false;
        if (head.size() >= 2 && !ReadLimitedPart(head.substr(head.size() - 2, 1), 8, 7, o)) return false;
        if (head.size() >= 3 && !ReadLimitedPart(head.substr(0, head.size() - 2), 16, 0x1FFFFFF, h)) return false;
        m_address = l | o << 4 | h << 7;
        return true;
    }

    // H (hex), O (one octal digit): O + H x 8.
    bool Notation11(View head)
    {
        if (!AllDigitsOf(head, 16))
            return false;
        DWORD h = 0, o = 0;
        if (!head.empty() && !ReadLimitedPart(head.substr(head.size() - 1), 8, 7, o)) return false;
        if (head.size() >= 2 && !ReadLimitedPart(head.substr(0, head.size() - 1), 16, 0x1FFFFFFF, h)) return false;
        m_address = o | h << 3;
        return true;
    }

    // The optional area digit A (0..7) of [A]dddd texts: present when the
    // text is longer than four characters; `rest` is what follows it.
    static bool SplitArea(View head, DWORD& a, View& rest)
    {
        a = 0;
        rest = head;
        if (head.size() < 5)
            return true;
        rest = LastOf(head, 4);
        return ReadLimitedPart(AllBut(head, 4), 10, 7, a);
    }

    // [A]CCDD with A 0..7, c = C - 1 and v = DD - 1.
    bool Notation15(View head)
    {
        DWORD a;
        View rest;
        if (!SplitArea(head, a, rest)) return false;
        DWORD c, d;
        if (rest.size() < 3 || !ReadLimitedPart(AllBut(rest, 2), 10, 16, c) ||
            !ReadLimitedPart(LastOf(rest, 2), 10, 64, d))
            return false;
        if (c < (a == 0 ? 2u : 1u) || d < 1)
            return false;
        const DWORD v = d - 1;
        if (m_notation == 16 && v % 16 != 0)
            return false;
        m_address = a << 10 | (c - 1) << 6 | v;
        return true;
    }

    // [A]BBBB with A 0..7 and v = B - 1.
    bool Notation17(View head)
    {
        DWORD a;
        View b;
        if (!SplitArea(head, a, b)) return false;
        DWORD value;
        if (b.empty() || !ReadLimitedPart(b, 10, 8192, value) || value < 1)
            return false;
        const DWORD v = value - 1;
        if (m_notation == 18 && (v % 16 != 0 || v > 8176))
            return false;
        m_address = a << 13 | v;
        return true;
    }

    // Eight hex digits (shorter heads padded on the left): AA BB CCCC.
    bool Notation29(View head)
    {
        if (head.empty() || !AllDigitsOf(head, 16))
            return false;
        std::wstring padded(head.size() < 8 ? 8 - head.size() : 0, L'0');
        padded.append(head);
        const View all(padded);
        DWORD a, b, c;
        if (!ReadLimitedPart(AllBut(all, 6), 16, 0xFF, a) || !ReadLimitedPart(all.substr(all.size() - 6, 2), 16, 0xFF, b) ||
            !ReadLimitedPart(LastOf(all, 4), 16, 0xFFF, c))
            return false;
        const DWORD fields = a << 20 | b << 12 | c;
        m_address = m_notation == 29 ? fields : m_address | fields << 4;
        return true;
    }

    int Alignment() const { return NotationAlignmentError(m_notation, m_address); }

    const int m_notation;
    const int m_unitNumber;
    DWORD& m_address;
    BYTE& m_bit;
};

}  // namespace

int ParseNotationAddress(std::wstring_view text, int notation, int unitNumber, DWORD& address, BYTE& bit)
{
    address = 0;
    bit = NO_BIT;
    return CAddressTextParser(notation, unitNumber, address, bit).Parse(text);
}

int ParseNotationAddress(std::string_view text, int notation, int unitNumber, DWORD& address, BYTE& bit)
{
    // The texts of a device table are mostly a bare number in a notation
    // that reads just one: read from the bytes, nothing widened. At most
    // eight digits of any of its radixes fit in 32 bits.
    const int radix = PlainNotationRadix(notation);
    if (radix != 0 && !text.empty() && text.size() <= 8) {
        DWORD value = 0;
        size_t i = 0;
        for (int digit; i < text.size() && (digit = DigitValue(static_cast<unsigned char>(text[i]))) < radix; ++i)
            value = value * static_cast<DWORD>(radix) + static_cast<DWORD>(digit);
        if (i == text.size()) {
            address = value;
            bit = NO_BIT;
            return NotationAlignmentError(notation, value);
        }
    }
    // Any other text by the whole grammar, its bytes widened. Address texts
    // are short; a longer one is widened on the heap.
    wchar_t shortText[32];
    std::wstring longText;
    wchar_t* wide = shortText;
    if (text.size() > std::size(shortText)) {
        longText.resize(text.size());
        wide = longText.data();
    }
    for (size_t j = 0; j < text.size(); ++j)
        wide[j] = static_cast<wchar_t>(static_cast<unsigned char>(text[j]));
    return ParseNotationAddress(std::wstring_view(wide, text.size()), notation, unitNumber, address, bit);
}

int CPlcInfo::ParseAddressText(const CString& text, BYTE, DWORD& address, BYTE& bit, int notation) const
{
    return ParseNotationAddress(text, notation, unitNumber, address, bit);
}

int CPlcInfo::ParseAddress(const CString& text, BYTE code, DWORD& address, BYTE& bit) const
{
    address = 0;
    bit = NO_BIT;
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return -6;
    return ParseAddressText(text, code, address, bit, kind->notation);
}

int CPlcInfo::ParseDeviceAddress(const CString& text, CDevice& device) const
{
    CDevice routed = device;
    DWORD address = 0;
    BYTE bit = NO_BIT;
    const int result = UnitFor(routed)->ParseAddress(text, device.deviceCode, address, bit);
    device.address = static_cast<int>(address);
    device.bit = bit;
    return result;
}

int CPlcInfo::ParseDeviceAddressAs(const CString& text, CDevice& device, int notation) const
{
    CDevice routed = device;
    DWORD address = 0;
    BYTE bit = NO_BIT;
    const int result = UnitFor(routed)->ParseAddressText(text, device.deviceCode, address, bit, notation);
    device.address = static_cast<int>(address);
    device.bit = bit;
    return result;
}

namespace {

// A typed PB or S number: -1 when it is not a number, -2 outside the kind's
// range (the whole value is checked before its low bits are kept).
int ReadPbsNumber(const DeviceKindEntry* kind, const CString& text, DWORD& value)
{
    if (text.IsEmpty())
        return -1;
    const NumberPart read = ReadNumberPart(View(text), 10, value);
    if (read == NumberPart::Malformed)
        return -1;
    if (!kind)
        return 1;
    if (read == NumberPart::TooLarge || value < static_cast<DWORD>(kind->pbsFirst) ||
        value > static_cast<DWORD>(kind->pbsLast))
        return -2;
    return 0;
}

// Stores a valid PB or S number text in the device's field. 0 also for an
// unknown kind (nothing stored); -1/-2 as read, the field kept.
template <class Field>
int StorePbsNumber(const DeviceKindEntry* kind, const CString& text, Field& field)
{
    DWORD value = 0;
    const int result = ReadPbsNumber(kind, text, value);
    if (result > 0)
        return 0;
    if (result == 0)
        field = static_cast<Field>(value);
    return result;
}

}  // namespace

int CPlcInfo::SetPbNumberText(CDevice& device, const CString& text) const
{
    return IsPbNotation(device) ? StorePbsNumber(FindKind(device.deviceCode), text, device.pbNumber) : 0;
}

int CPlcInfo::SetSNumberText(CDevice& device, const CString& text) const
{
    return IsSNotation(device) ? StorePbsNumber(FindKind(device.deviceCode), text, device.sNumber) : 0;
}
