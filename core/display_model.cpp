/*
 * Sorts display model codes into families and answers what a family supports. Each test works on
 * the low byte of the code alone, either by its upper hex digit or against a fixed list, and
 * returns 1 or 0. The wider tests are built from the narrow ones, so a change to a series test
 * also reaches the record, text-byte and limit rules below. No state is kept, and the calls can
 * come in any order.
 */
#include "core/display_model.h"

#include <initializer_list>

namespace {

// Higher bits are dropped, so 0x0149 counts as 0x49. Masking a second time changes nothing, which
// lets callers pass on a code already cut down.
int Low(int code) { return code & 0xFF; }

// Series n: n0-nF and its bit-7 variants.
int InSeries(int code, int series)
{
    int c = Low(code);
    // Setting bit 3 of the upper digit is setting bit 7 of the code: for series 6 the digits 6 and
    // E match, so 0x63 and 0xE3 both belong.
    return (c >> 4) == series || (c >> 4) == (series | 8);
}

int OneOf(int code, std::initializer_list<int> codes)
{
    int c = Low(code);
    for (int k : codes)
        if (k == c)
            return 1;
    return 0;
}

}  // namespace

// Unlike the series after it, this one leaves out the bit-7 variants: 0x90 is no match.
int IsSeries1Model(int code) { return (Low(code) >> 4) == 1; }
int IsSeries2Model(int code) { return InSeries(code, 2); }
int IsSeries3Model(int code) { return InSeries(code, 3); }
int IsSeries4Model(int code) { return InSeries(code, 4); }
int IsSeries5Model(int code) { return InSeries(code, 5); }
int IsSeries6Model(int code) { return InSeries(code, 6); }
// Only four of the codes from 0xF0 up belong to series 7; InSeries would also take in the others,
// such as 0xF1.
int IsSeries7Model(int code) { return (Low(code) >> 4) == 7 || OneOf(code, {0xF0, 0xF3, 0xF5, 0xF6}); }
int IsModel01(int code) { return OneOf(code, {0x01, 0x81}); }
int IsModel02Or0A(int code) { return OneOf(code, {0x02, 0x0A, 0x82, 0x8A}); }
int IsModel31Or32(int code) { return OneOf(code, {0x31, 0x32, 0xB1, 0xB2}); }
int IsModel33(int code) { return OneOf(code, {0x33, 0xB3}); }
int IsModel39Or3A(int code) { return OneOf(code, {0x39, 0x3A, 0xB9, 0xBA}); }
int IsModel49(int code) { return OneOf(code, {0x49, 0xC9}); }
int IsMultiPlcModel(int code) { return OneOf(code, {0x39, 0x3A, 0x49, 0xB9, 0xBA, 0xC9}); }

int IsUnsupportedModel(int code)
{
    int c = Low(code);
    // The two halves differ: 0x88 and 0x89 match, 0x08 and 0x09 do not.
    return c == 0x00 || (c >= 0x03 && c <= 0x07) || (c >= 0x0B && c <= 0x0F) || c == 0x80 ||
           (c >= 0x83 && c <= 0x89) || (c >= 0x8B && c <= 0x8F);
}

int IsSeries0Or1Model(int code)
{
    int c = Low(code);
    return IsUnsupportedModel(c) || (c >= 0x0B && c <= 0x1F);
}

int UsesExtendedCommandSet(int code)
{
    return OneOf(code, {0x31, 0x32, 0x33, 0x39, 0x3A, 0x49, 0xB1, 0xB2, 0xB3, 0xB9, 0xBA, 0xC9});
}

int IsModel75Or76(int code) { return OneOf(code, {0x75, 0x76, 0xF5, 0xF6}); }
int IsSeries6HighModel(int code) { return (Low(code) >> 4) == 0xE; }
int IsSeries6LowModel(int code) { return (Low(code) >> 4) == 6; }

int IsSeries0Or8xModel(int code)
{
    const int c = Low(code);
    return c <= 0x07 || (c >= 0x0A && c <= 0x0F) || (c >> 4) == 8;
}

int IsListedModel(int code)
{
    // Matched exactly, with no bit-7 rule: 0xE5 is listed and 0x65 is not.
    return OneOf(code, {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x14, 0x15, 0x30, 0x40, 0x52,
                        0x60, 0x63, 0x6B, 0x6C, 0x6D, 0x6E, 0x70, 0x73, 0x75, 0x76, 0x80, 0x81, 0x82,
                        0x8A, 0xB0, 0xC0, 0xD2, 0xE3, 0xE5, 0xEC, 0xED, 0xF0, 0xF3, 0xF5, 0xF6});
}

int IsSeries4Or5Model(int code) { return IsSeries4Model(code) || IsSeries5Model(code); }
int IsSeries3To5Model(int code) { return IsSeries3Model(code) || IsSeries4Or5Model(code); }

int IsSeries267Model(int code)
{
    return IsSeries6Model(code) || IsSeries7Model(code) || IsSeries2Model(code) || IsModel02Or0A(code) ||
           IsModel01(code);
}

int UsesLongDeviceRecords(int code)
{
    return IsSeries2Model(code) || IsSeries3To5Model(code) || IsSeries6Model(code) || IsSeries7Model(code) ||
           IsModel02Or0A(code) || IsModel01(code);
}

// Wider than the series digits: 0x01, 0x02, 0x0A and their bit-7 variants match too.
int IsSeries2To7Model(int code) { return UsesLongDeviceRecords(code); }

int UsesSwappedTextBytes(int code)
{
    return IsSeries2Model(code) || IsSeries7Model(code) || IsSeries6Model(code) || IsModel02Or0A(code) ||
           IsModel01(code) || UsesExtendedCommandSet(code);
}

int IsOverModelLimit(int code, unsigned short count)
{
    int c = Low(code);
    bool skipStep2 = false;
    if (IsSeries6Model(c)) {
        // The largest count that passes is 20 here, 19 for series 7, 16 for series 2 and 0 for
        // models 01, 02 and 0A.
        if (count >= 21)
            return 1;
        if (OneOf(c, {0x60, 0x63, 0x6B, 0x6C, 0x6D, 0x6E}))
            skipStep2 = true;
        else if (c & 0x80)
            return 1;
    }
    if (!skipStep2 && c == 0x75)
        return 1;
    if (OneOf(c, {0xF5, 0x76, 0xF6}))
        return 1;
    if (IsSeries7Model(c) && count >= 20)
        return 1;
    if (IsSeries2Model(c) && count >= 17)
        return 1;
    if ((IsModel02Or0A(c) || IsModel01(c)) && count >= 1)
        return 1;
    // These models are over the limit at any count, even 0. Whatever is left, such as 0x40 or
    // 0x52, has no limit.
    return UsesExtendedCommandSet(c);
}
