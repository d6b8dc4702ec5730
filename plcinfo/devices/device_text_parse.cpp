// Typed device texts back into devices.
//
// Grammar: [prefix] name address [station suffix], where the prefix is the
// PB name, a decimal number and "_", or the S name, a decimal number and ":";
// the name is the longest kind name the text starts with; the address is
// read by the kind's notation; the station suffix is "(" number [":" name]
// ")". Texts are compared after conversion to half-width capitals. A text
// that breaks a rule, or names a device the usage may not take, is refused.
#include "plcinfo/devices/plc_info.h"

#include <cwchar>
#include <initializer_list>
#include <vector>

#include "core/halfwidth.h"
#include "plcinfo/devices/kind_name_match.h"
#include "plcinfo/devices/notation.h"
#include "plcinfo/devices/number_part.h"

namespace {

constexpr int REFUSED = -1;
constexpr int NO_SUCH_NAME = -6;

bool StartsWith(const CString& text, const wchar_t* prefix)
{
    return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

bool IsUsage(int usage, std::initializer_list<int> usages)
{
    for (int u : usages)
        if (u == usage)
            return true;
    return false;
}

// Tries one prefix form: 1 taken, 0 not present, -1 present but malformed.
int TakePrefix(CString& text, const CString& prefix, wchar_t separator, int& number)
{
    if (prefix.IsEmpty() || text.find(prefix) != 0)
        return 0;
    const size_t sep = text.find(separator);
    const size_t open = text.find(L'(');
    if (sep == CString::npos || (open != CString::npos && open < sep) || sep < prefix.size())
        return 0;
    const std::wstring_view digits(text.data() + prefix.size(), sep - prefix.size());
    DWORD value = 0;
    for (wchar_t c : digits)
        if (c < L'0' || c > L'9')
            return -1;
    if (ReadNumberPart(digits, 10, value) != NumberPart::Ok)
        return -1;
    number = static_cast<int>(value);
    text.erase(0, sep + 1);
    return 1;
}

// The data types searched for a name, in order, by usage.
std::vector<int> NameFilters(int usage)
{
    const int bitKinds = 0, wordKinds = 1, anyKind = 255;
    if (IsUsage(usage, {5, 9}))
        return {bitKinds};
    if (IsUsage(usage, {8, 10, 100, 104}))
        return {bitKinds, wordKinds};
    if (IsUsage(usage, {102, 103}))
        return {bitKinds, wordKinds, anyKind};
    if (IsUsage(usage, {7, 13, 16}))
        return {wordKinds, anyKind};
    return {wordKinds};
}

}  // namespace

int CPlcInfo::ParsePbsPrefix(CString& text, int& number) const
{
    CString pb = pbName;
    pb.MakeUpper();
    const int pbForm = TakePrefix(text, pb, L'_', number);
    if (pbForm != 0)
        return pbForm == 1 ? 1 : 0;
    CString s = sName;
    s.MakeUpper();
    return TakePrefix(text, s, L':', number) == 1 ? 2 : 0;
}

int CPlcInfo::IsValidDeviceText(const CString& text, int usage, int count) const
{
    CDevice scratch;
    return ParseDeviceText(text, scratch, usage, count) == 0 ? 1 : 0;
}

int CPlcInfo::ParseDeviceText(const CString& text, CDevice& out, int usage, int count) const
{
    // The unit-0 object hands texts of other units to their objects.
    if (unitNumber == 0) {
        if (StartsWith(text, L"G") || StartsWith(text, L"WG")) {
            const CPlcInfo* first = FirstConfiguredUnit();
            if (first && first != this)
                return first->ParseDeviceText(text, out, usage, count);
        } else if (text.find(L'(') != CString::npos || text.find(wchar_t(0xFF08)) != CString::npos) {
            // A station number in the station radix is checked with the
            // rest of the text; only a target number is needed here.
            if (HasTargetSuffix(text)) {
                int kind = 0;
                WORD number = 0;
                if (!ParseStationSuffix(text, kind, number) || number > 63)
                    return REFUSED;
                const int unitNo = GetTargetUnitNumber(number);
                const CPlcInfo* unit = unitNo != 0 ? FindUnit(unitNo) : nullptr;
                if (!unit || unit == this || unit->plcType == NO_PLC)
                    return REFUSED;
                const int result = unit->ParseDeviceText(text, out, usage, count);
                if (result == 0)
                    out.plcUnit = static_cast<BYTE>(unitNo);
                return result;
            }
        } else if (plcType == NO_PLC) {
            return REFUSED;
        }
    }

    CString typed = text;
    typed.TrimLeft();
    if (typed.IsEmpty())
        return REFUSED;
    CString work = typed;
    MakeHalfWidth(work);
    work.MakeUpper();

    int prefixKind = 0, prefixNumber = 0;
    if (pbsEnabled == 1)
        prefixKind = ParsePbsPrefix(work, prefixNumber);

    CString namePart, addressPart = work;
    if (MatchKindName(work, deviceKinds, false, KIND_HIDDEN, namePart))
        addressPart = work.substr(namePart.size());

    const bool suffixApplies = multiUnit == 1 && (stationSetting.mode & STATION_SUFFIX_MODE);
    CString cutOff;
    if (suffixApplies) {
        const size_t open = addressPart.find(L'(');
        if (open != CString::npos) {
            cutOff = addressPart.substr(open);
            addressPart.erase(open);
        }
    }
    // A whole name ending in a hexadecimal digit: the digit is the address.
    if (addressPart.IsEmpty() && !TakeAddressFromName(namePart, addressPart))
        return REFUSED;
    namePart.Trim();
    addressPart.Trim();
    addressPart += cutOff;

    BYTE code = UNKNOWN_CODE;
    for (int filter : NameFilters(usage)) {
        code = FindDeviceCodeByName(namePart, filter);
        if (code != UNKNOWN_CODE)
            break;
    }
    if (code == UNKNOWN_CODE)
        return NO_SUCH_NAME;

    WORD station = 0;
    const bool withStation = suffixApplies && !IsCommonDevice(code);
    if (withStation) {
        CString suffix;
        if (!ParseStationText(typed, station, suffix))
            return REFUSED;
        if (station < stationSetting.minValue || station > stationSetting.maxValue)
            return REFUSED;
        // The suffix is cut where it was typed, whatever its stored form.
        const size_t open = addressPart.find(L'(');
        if (open != CString::npos)
            addressPart.erase(open);
        addressPart.Trim();
    }

    if (!CheckDeviceUsage(code, usage, 0, nullptr))
        return REFUSED;
    DWORD address = 0;
    BYTE bit = NO_BIT;
    if (const int result = ParseAddress(addressPart, code, address, bit))
        return result;

    const bool bitKind = IsBitDevice(code) != 0;
    const bool wordKind = IsWordDevice(code) || IsDoubleWordDevice(code, 0);
    if (IsUsage(usage, {6, 7, 11, 13, 101, 105})) {
        if (bit != NO_BIT)
            return REFUSED;
    } else if (wordKind && IsUsage(usage, {8, 10, 12, 100, 104})) {
        if (bit == NO_BIT)
            return REFUSED;
    } else if (bit != NO_BIT && !IsUsage(usage, {102, 103})) {
        return REFUSED;
    }

    DWORD units = WordsToAddressUnits(code, count == 0 ? 1 : static_cast<DWORD>(count));
    if (bitKind && IsUsage(usage, {7, 13, 16}))
        units *= 16;
    if (!IsAddressRangeValid(code, address, units))
        return REFUSED;

    if (usage == 12 && bit > 3)
        return REFUSED;
    if (bitKind && usage == 16 && address % 16 != 0)
        return REFUSED;
    if (bitKind && IsUsage(usage, {7, 13}) && (!IsUsage7Capable(code) || address % 16 != 0))
        return REFUSED;

    const int notation = GetNotation(code);
    WORD pbNumber = NO_PB_NUMBER;
    BYTE sNumber = NO_S_NUMBER;
    if (prefixKind != 0) {
        const DeviceKindEntry* kind = FindKind(code);
        const DWORD number = static_cast<DWORD>(prefixNumber);
        if (number < static_cast<DWORD>(kind->pbsFirst) || number > static_cast<DWORD>(kind->pbsLast))
            return REFUSED;
        if (prefixKind == 1 && IsPbNotationNumber(notation))
            pbNumber = static_cast<WORD>(number);
        else if (prefixKind == 2 && IsSNotationNumber(notation))
            sNumber = static_cast<BYTE>(number);
        else
            return REFUSED;
    } else if (pbsEnabled == 1 && IsSNotationNumber(notation)) {
        // An S kind's S number is mandatory.
        return REFUSED;
    }

    out.deviceCode = code;
    out.address = static_cast<int>(address);
    out.bit = bit;
    out.pbNumber = pbNumber;
    out.sNumber = sNumber;
    if (withStation)
        out.station = static_cast<short>(station);
    if (unitNumber == 0)
        out.plcUnit = 0;
    return 0;
}
