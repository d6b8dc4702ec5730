// Whole device texts: PB or S prefix, kind name, address and station suffix.
#include "plcinfo/devices/plc_info.h"

#include <cstdint>

#include "plcinfo/devices/text_kind.h"

CString CPlcInfo::StationNumberText(int station) const
{
    CString text;
    // Cut to 16 bits so that a negative station prints as its 16-bit pattern, -1 as FFFF; the
    // decimal form keeps the sign.
    const unsigned bits = static_cast<WORD>(station);
    if (stationSetting.radix == 8)
        text.Format(L"%o", bits);
    else if (stationSetting.radix == 16)
        text.Format(L"%X", bits);
    else
        text.Format(L"%d", station);
    return text;
}

CString CPlcInfo::FormatTargetStation(int station, int) const
{
    const CString number = StationNumberText(station);
    // The first target with this number decides. Station 3 in decimal gives "E3", or "E3:" and the
    // name if it has one; a number not in the list is printed without the E.
    for (const CPlcTargetInfo& target : targets) {
        if (target.number != static_cast<WORD>(station))
            continue;
        CString text = L"E" + number;
        if (!target.name.IsEmpty())
            text += L":" + target.name;
        return text;
    }
    return number;
}

CString CPlcInfo::FormatStation(int station, int flag) const
{
    // Only unit 0 takes its limits from the station setting; other units use 0 to 63. A station
    // outside the limits is shown as the minimum instead of being refused.
    const int min = unitNumber == 0 ? stationSetting.minValue : 0;
    const int max = unitNumber == 0 ? stationSetting.maxValue : 63;
    if (station < min || station > max)
        station = min;
    const CString number = StationNumberText(station);
    for (const StationName& entry : stationNames) {
        if (entry.stationNumber != static_cast<WORD>(station))
            continue;
        // With flag 1, a name that IsUnicodeText rejects is left out and the number stands alone.
        if (entry.name.IsEmpty() || (flag == 1 && !IsUnicodeText(entry.name)))
            return number;
        return number + L":" + entry.name;
    }
    return number;
}

CString CPlcInfo::FormatStationSuffix(const CDevice& device, int flag) const
{
    // A nonzero plcUnit means the station is looked up among the targets, not the station names.
    return device.plcUnit != 0 ? FormatTargetStation(device.station, flag) : FormatStation(device.station, flag);
}

CString CPlcInfo::AppendStationText(const CDevice& device, const CString& text, int flag) const
{
    const bool applies = multiUnit == 1 && flag != 0 && (stationSetting.mode & STATION_SUFFIX_MODE) &&
                         !IsCommonKindOf(device);
    if (!applies)
        return text;
    return text + L"(" + FormatStationSuffix(device, flag) + L")";
}

CString CPlcInfo::GetDeviceText(CDevice device, int withStation) const
{
    // Works on the by-value copy, so the caller's device is unaffected. When another unit is
    // found, its object builds the whole text from its own tables.
    const CPlcInfo* unit = ResolveDeviceUnit(device);
    if (unit && unit != this)
        return unit->GetDeviceText(device, withStation);
    const DeviceKindEntry* kind = FindKind(device.deviceCode);
    if (!kind)
        return CString();
    CString text;
    // A PB number takes precedence: the S number is looked at only when there is none.
    if (device.pbNumber == NO_PB_NUMBER) {
        if (device.sNumber != NO_S_NUMBER)
            text = FormatSPrefix(device, kind->notation);
    } else {
        text = FormatPbPrefix(device, kind->notation);
    }
    text += kind->name;
    text += FormatDeviceAddress(device, kind->notation);
    return AppendStationText(device, text, withStation);
}

CString CPlcInfo::GetDeviceListText(const CDevice* device, int selector, int lastOffset, int step) const
{
    if (!device)
        return CString();
    CDevice routed = *device;
    const CPlcInfo* unit = ResolveDeviceUnit(routed);
    if (unit && unit != this)
        return unit->GetDeviceListText(&routed, selector, lastOffset, step);

    // No more texts than units are left to the end of the kind.
    const std::uint64_t toEnd = UnitsToEnd(routed, selector);
    // lastOffset is inclusive, so 0 asks for one text and a negative value for none. It is widened
    // before adding 1 because the largest int would overflow.
    const std::uint64_t wanted = lastOffset < 0 ? 0 : static_cast<std::uint64_t>(lastOffset) + 1;
    const std::uint64_t count = wanted < toEnd ? wanted : toEnd;
    CString text;
    CDevice current = routed;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Counted from the start address each time: address 32, step 16 and lastOffset 2 list 32,
        // 48 and 64 if the kind has room for three.
        current.address = static_cast<int>(static_cast<DWORD>(routed.address) +
                                           static_cast<DWORD>(i) * static_cast<DWORD>(step));
        if (i != 0)
            text += L",";
        // 2 allows the station suffix, as any nonzero flag does, but avoids the name filter tied
        // to flag 1.
        text += GetDeviceText(current, 2);
    }
    return text;
}
