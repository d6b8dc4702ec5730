// The station suffix of a typed device text: "(" number [":" name] ")",
// where the number of a target starts with "E". Full-width brackets and
// colon count as their ASCII forms; the number may be typed in full-width
// digits and with spaces around it.
#include "plcinfo/devices/plc_info.h"

#include "core/halfwidth.h"
#include "core/value_text.h"

namespace {

constexpr wchar_t FULL_WIDTH_OPEN = 0xFF08;
constexpr wchar_t FULL_WIDTH_CLOSE = 0xFF09;
constexpr wchar_t FULL_WIDTH_COLON = 0xFF1A;

struct StationSuffix {
    CString typedNumber;  // half-width, untrimmed, with its "E"
    CString number;       // trimmed, without "E"
    bool target = false;
    bool hasName = false;
    CString typedName;
};

// Replaces a full-width sign only where no ASCII one takes precedence: an earlier one for the
// opening bracket and colon, a later one for the closing bracket. A failed find returns npos, the
// largest value, so the comparisons also cover a text without the ASCII sign.
void Normalise(CString& s)
{
    const size_t open = s.find(FULL_WIDTH_OPEN);
    if (open != CString::npos && s.find(L'(') > open)
        s[open] = L'(';
    const size_t close = s.rfind(FULL_WIDTH_CLOSE);
    if (close != CString::npos && s.find(L')', close) == CString::npos)
        s[close] = L')';
    const size_t colon = s.find(FULL_WIDTH_COLON);
    if (colon != CString::npos && s.find(L':') > colon)
        s[colon] = L':';
}

bool ScanStationSuffix(const CString& text, StationSuffix& scan)
{
    CString s = text;
    Normalise(s);
    const size_t open = s.find(L'(');
    if (open == CString::npos || s.find(L')') == CString::npos)
        return false;
    const CString tail = s.substr(open);
    const size_t colon = tail.find(L':');
    const size_t end = colon != CString::npos ? colon : tail.find(L')');
    // Position 0 is the bracket, so an end of 1 means an empty number: "()" and "(:name)" are
    // refused.
    if (end == CString::npos || end < 2)
        return false;
    scan.hasName = colon != CString::npos;
    if (scan.hasName) {
        // The last closing bracket ends the name, so a name may contain brackets: "(3:A(1))" gives
        // "A(1)". With none after the colon, the rest of the text is the name.
        const size_t close = tail.rfind(L')');
        scan.typedName = tail.substr(colon + 1, close != CString::npos && close > colon ? close - colon - 1 : CString::npos);
    }
    scan.typedNumber = tail.substr(1, end - 1);
    MakeHalfWidth(scan.typedNumber);
    scan.number = scan.typedNumber;
    if (scan.number.find(L' ') != CString::npos) {
        const size_t first = scan.number.find_first_not_of(L' ');
        scan.number = first == CString::npos ? CString() : scan.number.substr(first, scan.number.find_last_not_of(L' ') - first + 1);
    }
    // Tested after trimming, so "( E3)" is a target with number 3.
    scan.target = !scan.number.empty() && scan.number.front() == L'E';
    if (scan.target)
        scan.number.erase(0, 1);
    return true;
}

}  // namespace

// Reads the number with value type 0 whatever the station setting says. kind becomes 1 for a
// target and 2 for a station; on a result of 0 both outputs keep their values.
int CPlcInfo::ParseStationSuffix(const CString& text, int& kind, WORD& number)
{
    StationSuffix scan;
    if (!ScanStationSuffix(text, scan) || CheckValueText(scan.number.c_str(), 0, 0) != 0)
        return 0;
    kind = scan.target ? 1 : 2;
    number = static_cast<WORD>(TextToValue(scan.number.c_str(), 0, 0));
    return 1;
}

int CPlcInfo::HasTargetSuffix(const CString& text)
{
    StationSuffix scan;
    return ScanStationSuffix(text, scan) && scan.target ? 1 : 0;
}

// On failure station can still have changed: it starts as the smallest station for unit 0 and as 0
// for others, and is overwritten once the number is read. Use the outputs only after a result of
// 1.
int CPlcInfo::ParseStationText(const CString& text, WORD& station, CString& suffix) const
{
    int valueType = 0;
    station = 0;
    if (unitNumber == 0) {
        station = static_cast<WORD>(stationSetting.minValue);
        // Unit 0 reads the number in the radix of its station setting; other units keep value type
        // 0.
        valueType = stationSetting.radix == 8 ? 4 : stationSetting.radix == 16 ? 3 : 0;
    }
    StationSuffix scan;
    if (!ScanStationSuffix(text, scan))
        return 0;
    // Devices of further units name their target.
    if (unitNumber != 0 && (scan.typedNumber.empty() || scan.typedNumber.front() != L'E'))
        return 0;
    if (CheckValueText(scan.number.c_str(), 0, valueType) != 0)
        return 0;
    station = static_cast<WORD>(TextToValue(scan.number.c_str(), 0, valueType));
    suffix = L"(" + scan.typedNumber + L")";
    if (!scan.hasName)
        return 1;

    // Targets and stations have separate name lists, so "E3" and "3" can carry different names.
    const CString* name = nullptr;
    if (scan.target) {
        for (const CPlcTargetInfo& target : targets)
            if (target.number == station) {
                name = &target.name;
                break;
            }
    } else {
        for (const StationName& entry : stationNames)
            if (entry.stationNumber == station) {
                name = &entry.name;
                break;
            }
    }
    // Without a stored name the typed one is dropped: "(3:Pump)" succeeds with the suffix "(3)".
    if (name && !name->IsEmpty()) {
        // A typed name must be the stored one, not merely contain it.
        if (scan.typedName != *name)
            return 0;
        suffix = L"(" + scan.typedNumber + L":" + *name + L")";
    }
    return 1;
}
