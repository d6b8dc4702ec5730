// Whether a device kind may be used for a usage, and why not.
#include "plcinfo/devices/plc_info.h"

namespace {

constexpr int REASON_RANGE = 20;
constexpr int REASON_NOT_ALLOWED = 26;

bool IsBitType(BYTE dataType) { return dataType == 0 || dataType == 1; }

}  // namespace

// Looks the kind up and judges the usage by its data type: 0 and 1 as bit kinds, 2 to 4 by the
// second switch. An unknown code, usage -1, a higher data type or an unlisted usage keeps the
// default refusal. The reason is written only on refusal.
int CPlcInfo::CheckDeviceUsage(BYTE code, int usage, int flag, int* reason) const
{
    int refusal = REASON_NOT_ALLOWED;
    bool allowed = false;
    const DeviceKindEntry* kind = FindKind(code);
    if (kind && usage != -1) {
        const bool restricted = (kind->flags & KIND_RESTRICTED) != 0;
        const bool writable = IsWritableDevice(code) != 0;
        if (IsBitType(kind->dataType)) {
            switch (usage) {
            case 5: allowed = writable; refusal = 21; break;
            case 7: case 13: allowed = IsUsage7Capable(code) != 0; refusal = 24; break;
            case 8: case 9: case 10: case 100: case 102: case 103: allowed = true; break;
            case 16: allowed = (kind->flags & KIND_USAGE_16) != 0; refusal = 23; break;
            case 104: allowed = !IsUsage7Capable(code); break;
            default: break;
            }
        } else if (kind->dataType <= 4) {
            switch (usage) {
            case 6: allowed = writable && !restricted; refusal = 21; break;
            case 7:
                // Two conditions share this usage, so the reason tells them apart: 24 for a data
                // type other than 3, 21 for a type 3 kind that is not writable.
                allowed = kind->dataType == 3 && writable;
                refusal = kind->dataType == 3 ? 21 : 24;
                break;
            case 8: case 11: case 12: case 100: case 101: case 102: case 103: allowed = !restricted; break;
            // A nonzero flag refuses this usage whatever the kind, with the same reason as a kind
            // that fails the test.
            case 10: allowed = flag == 0 && IsWordUsage10Allowed(code); refusal = 7; break;
            case 13: allowed = kind->dataType == 3; refusal = 24; break;
            case 14: allowed = (kind->flags & KIND_COMMON) && !restricted; break;
            case 15: allowed = (kind->flags & KIND_USAGE_15) != 0; refusal = 22; break;
            case 16: allowed = (kind->flags & KIND_USAGE_16) != 0; refusal = 23; break;
            // Data type 3 passes even when restricted; types 2 and 4 must be unrestricted.
            case 105: allowed = kind->dataType == 3 || !restricted; break;
            default: break;
            }
        }
    }
    if (allowed)
        return 1;
    if (reason)
        *reason = refusal;
    return 0;
}

int CPlcInfo::CheckDeviceUsageAndRange(CDevice device, int usage, int flag, int* reason, DWORD count) const
{
    // The usage, conversion and range checks below all ask this unit, since kinds and limits are
    // looked up in its tables.
    const CPlcInfo* unit = UnitFor(device);
    if (!unit->CheckDeviceUsage(device.deviceCode, usage, flag, reason))
        return 0;
    // The range is examined only for callers that pass a reason pointer; without one the answer
    // covers the usage alone.
    if (!reason)
        return 1;
    DWORD words = count;
    // These usages count a bit kind in words of 16 bits, so a count of 2 goes into the conversion
    // as 32.
    if ((usage == 7 || usage == 13 || usage == 16) && unit->IsBitDevice(device.deviceCode))
        words *= 16;
    const DWORD units = unit->WordsToAddressUnits(device.deviceCode, words);
    if (!unit->IsAddressRangeValid(device.deviceCode, static_cast<DWORD>(device.address), units)) {
        *reason = REASON_RANGE;
        return 0;
    }
    return 1;
}
