// The PLC information object: copying, unit routing, device kinds and the
// unit settings.
#include "plcinfo/devices/plc_info.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/display_model.h"
#include "plcinfo/devices/kind_rules.h"

// Deep copy: each unit object is cloned by this same operator, so nested units are cloned too. The
// unit number of the default device set is left out because GetDefaultDevices writes it before
// handing the set out.
CPlcInfo& CPlcInfo::operator=(const CPlcInfo& other)
{
    if (this == &other)
        return *this;
    deviceKinds = other.deviceKinds;
    plcType = other.plcType;
    plcName = other.plcName;
    // A copy must format and parse exactly as its original, so the number
    // settings are copied whole.
    numberSetting1 = other.numberSetting1;
    numberSetting2 = other.numberSetting2;
    stationSetting = other.stationSetting;
    unitCaption = other.unitCaption;
    pbsEnabled = other.pbsEnabled;
    pbName = other.pbName;
    sName = other.sName;
    pbFirst = other.pbFirst;
    pbLast = other.pbLast;
    sFirst = other.sFirst;
    sLast = other.sLast;
    modelTextsA = other.modelTextsA;
    modelTextsB = other.modelTextsB;
    modelTextsC = other.modelTextsC;
    std::copy(std::begin(other.defaultDevices.codes), std::end(other.defaultDevices.codes),
              std::begin(defaultDevices.codes));
    std::copy(std::begin(other.defaultDevices.addresses), std::end(other.defaultDevices.addresses),
              std::begin(defaultDevices.addresses));
    optionByte15 = other.optionByte15;
    extraCodes = other.extraCodes;
    unitNumber = other.unitNumber;

    // The clones are built in a local list while the old units are still alive, because other may
    // be one of them and destroying it early would leave other dangling.
    std::vector<std::unique_ptr<CPlcInfo>> copies;
    copies.reserve(other.units.size());
    for (const auto& unit : other.units) {
        auto copy = std::make_unique<CPlcInfo>();
        *copy = *unit;
        // multiUnit switches the station suffix of the unit's device texts.
        copy->multiUnit = unit->multiUnit;
        copies.push_back(std::move(copy));
    }
    // Targets first: other may be one of the unit objects replaced here.
    targets = other.targets;
    units = std::move(copies);
    return *this;
}

std::vector<std::unique_ptr<CPlcInfo>> CPlcInfo::DetachUnits()
{
    return std::exchange(units, {});
}

// ---- Units ----

const CPlcInfo* CPlcInfo::FindUnit(int unit) const
{
    // This object's own number is tested first, so it wins over a listed unit with the same
    // number.
    if (unit == unitNumber)
        return this;
    for (const auto& object : units)
        if (object->unitNumber == unit)
            return object.get();
    return nullptr;
}

CPlcInfo* CPlcInfo::FindUnit(int unit)
{
    // as_const selects the const overload; without it this function would call itself endlessly.
    // Casting const away is allowed because this object is not const here.
    return const_cast<CPlcInfo*>(std::as_const(*this).FindUnit(unit));
}

const CPlcInfo* CPlcInfo::FirstConfiguredUnit() const
{
    // The search goes by unit number, not list order: with units listed as 2, 1 and both
    // configured, unit 1 is returned. Numbers from 4 up are not considered.
    for (int unit = 0; unit < 4; ++unit) {
        const CPlcInfo* object = FindUnit(unit);
        if (object && object->plcType != NO_PLC)
            return object;
    }
    return nullptr;
}

CPlcInfo* CPlcInfo::FirstConfiguredUnit()
{
    return const_cast<CPlcInfo*>(std::as_const(*this).FirstConfiguredUnit());
}

// Null means that neither this object nor one of its first three units carries the device's unit
// number. The device may be changed, so callers that must keep theirs pass a copy.
const CPlcInfo* CPlcInfo::ResolveDeviceUnit(CDevice& device) const
{
    const CPlcInfo* candidate = nullptr;
    if (device.plcUnit == unitNumber) {
        candidate = this;
    } else {
        const size_t searched = units.size() < 3 ? units.size() : 3;
        for (size_t i = 0; i < searched && !candidate; ++i)
            if (units[i]->unitNumber == device.plcUnit)
                candidate = units[i].get();
    }
    // Only the unit-0 object redirects devices; the others answer with what they found.
    if (unitNumber != 0)
        return candidate;

    // A unit-0 device of a common kind on a display whose unit 0 has no PLC
    // is answered by the first unit that has one.
    const CPlcInfo* first = FirstConfiguredUnit();
    // Example: unit 0 has no PLC, unit 2 is the first configured one and knows the code as a
    // common kind. A device with plcUnit 0 leaves with plcUnit 2 and is answered by unit 2.
    if (first && candidate && candidate->plcType == NO_PLC && first->IsCommonDevice(device.deviceCode)) {
        device.plcUnit = first->unitNumber;
        return first;
    }
    return candidate;
}

CPlcInfo* CPlcInfo::ResolveDeviceUnit(CDevice& device)
{
    return const_cast<CPlcInfo*>(std::as_const(*this).ResolveDeviceUnit(device));
}

const CPlcInfo* CPlcInfo::ResolveFinalUnit(CDevice& device) const
{
    const CPlcInfo* object = this;
    // After a redirect, plcUnit equals the number of the object reached, so that object resolves
    // to itself and the loop ends. A null answer keeps the last object reached.
    for (;;) {
        const CPlcInfo* next = object->ResolveDeviceUnit(device);
        if (!next || next == object)
            return object;
        object = next;
    }
}

const CPlcInfo* CPlcInfo::UnitFor(CDevice& device) const
{
    const CPlcInfo* object = ResolveDeviceUnit(device);
    return object ? object : this;
}

// The pointer leads into this object or one of its units, so it is valid only until the units are
// replaced. For a display whose unit 0 has no PLC, the first target with a nonzero unit decides:
// target units 0, 0, 2 give unit 2's set with targetIndex 2.
DefaultDeviceSet* CPlcInfo::GetDefaultDevices()
{
    CPlcInfo* first = unitNumber == 0 ? FirstConfiguredUnit() : nullptr;
    if (first && first->unitNumber != 0) {
        for (size_t i = 0; i < targets.size(); ++i) {
            if (targets[i].unit == 0)
                continue;
            // A target that names a unit no object carries falls back to the
            // first configured unit.
            CPlcInfo* unit = FindUnit(targets[i].unit);
            if (!unit)
                break;
            // This recursion is one level deep: an object with a nonzero number skips the search
            // and returns its own set.
            DefaultDeviceSet* set = unit->GetDefaultDevices();
            set->targetIndex = static_cast<WORD>(i);
            return set;
        }
        DefaultDeviceSet* set = first->GetDefaultDevices();
        set->targetIndex = 0;
        return set;
    }
    defaultDevices.unitNumber = unitNumber;
    return &defaultDevices;
}

// Slot 0 holds the word default and slot 1 the bit default. Double-word kinds (type 4) and unknown
// codes (type 255) are refused with either selector. Even on a refusal, the resolution may already
// have changed device.plcUnit.
int CPlcInfo::SetDefaultDevice(int selector, CDevice& device)
{
    CPlcInfo* unit = ResolveDeviceUnit(device);
    if (!unit)
        unit = this;
    const BYTE type = unit->GetDataType(device.deviceCode);
    const DefaultDeviceSet* set = unit->GetDefaultDevices();
    int slot;
    if (selector == 5) {
        if (type != 2 && type != 3)
            return 1;
        slot = 0;
    } else {
        if (type != 0 && type != 1)
            return 1;
        slot = 1;
    }
    device.deviceCode = set->codes[slot];
    device.address = set->addresses[slot];
    device.bit = NO_BIT;
    // The station field receives the index of the target, not a station number from the set.
    device.station = static_cast<short>(set->targetIndex);
    device.plcUnit = set->unitNumber;
    return 0;
}

int CPlcInfo::GetTargetUnitNumber(int index) const
{
    // An index outside the list gives 0, the same answer as a target on unit 0.
    if (index < 0 || static_cast<size_t>(index) >= targets.size())
        return 0;
    return targets[static_cast<size_t>(index)].unit;
}

int CPlcInfo::GetStationTargetUnit(const CDevice& device) const
{
    if (device.plcUnit != 1 && device.plcUnit != 2)
        return 0;
    // UnitFor may rewrite plcUnit, so it works on a copy of the caller's const device.
    CDevice copy = device;
    const CPlcInfo* unit = UnitFor(copy);
    // The signed station is compared as an unsigned word, so -1 matches number 65535; the first
    // matching target wins.
    for (const CPlcTargetInfo& target : unit->targets)
        if (target.number == static_cast<WORD>(device.station))
            return target.unit;
    return 0;
}

// ---- Device kinds ----

const DeviceKindEntry* CPlcInfo::FindKind(BYTE code) const
{
    // The pointer leads into deviceKinds and is invalid once that list is reassigned or grows.
    return FindKindIn(deviceKinds, code);
}

int CPlcInfo::HasDeviceKind(BYTE code) const
{
    return FindKind(code) ? 1 : 0;
}

BYTE CPlcInfo::GetDeviceCodeAt(int index) const
{
    return KindCodeAt(deviceKinds, index);
}

int CPlcInfo::GetKindPosition(BYTE code) const
{
    // Positions start at 1 while GetDeviceCodeAt counts from 0. With three kinds, an unknown code
    // gives 4.
    return KindPositionIn(deviceKinds, code);
}

int CPlcInfo::GetKindPosition(CDevice device) const
{
    // The device is taken by value, so a redirect in UnitFor does not reach the caller; the other
    // by-value overloads rely on this too.
    return UnitFor(device)->GetKindPosition(device.deviceCode);
}

BYTE CPlcInfo::FindDeviceCodeByName(const CString& name, int filter) const
{
    // Without this test an empty text would match a kind that has no name.
    if (name.IsEmpty())
        return UNKNOWN_CODE;
    for (const DeviceKindEntry& kind : deviceKinds) {
        const bool bitKind = kind.dataType == 0 || kind.dataType == 1;
        const bool wordKind = kind.dataType >= 2 && kind.dataType <= 4;
        if ((filter == 0 && !bitKind) || (filter == 1 && !wordKind))
            continue;
        // A hidden kind is passed over, so a later visible kind of the same name can still be
        // found.
        if (kind.flags & KIND_HIDDEN)
            continue;
        if (kind.name == name)
            return kind.code;
    }
    return UNKNOWN_CODE;
}

CString CPlcInfo::GetDeviceName(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind ? kind->name.Str() : CString();
}

CString CPlcInfo::GetDeviceName(CDevice device) const
{
    return UnitFor(device)->GetDeviceName(device.deviceCode);
}

int CPlcInfo::CountBitDeviceKinds(int skipHidden) const
{
    return CountKindsIn(deviceKinds, false, skipHidden, KIND_HIDDEN);
}

int CPlcInfo::CountWordDeviceKinds(int skipHidden) const
{
    // Double-word kinds count as word kinds here.
    return CountKindsIn(deviceKinds, true, skipHidden, KIND_HIDDEN);
}

BYTE CPlcInfo::GetDataType(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    // 255 fits no data type class, so type tests fail for an unknown code.
    return kind ? kind->dataType : 255;
}

BYTE CPlcInfo::GetDataType(CDevice device) const
{
    return UnitFor(device)->GetDataType(device.deviceCode);
}

// ---- Unit settings ----

void CPlcInfo::GetStationSetting(int& max, int& min, int& radix) const
{
    if (unitNumber == 0) {
        max = stationSetting.maxValue;
        min = stationSetting.minValue;
        radix = stationSetting.radix;
    } else {
        // Units other than 0 get the fixed range 0 to 63; radix 0 is neither 8 nor 16 and so means
        // decimal.
        max = 63;
        min = 0;
        radix = 0;
    }
}

BYTE CPlcInfo::GetPbsEnabled(CDevice device) const
{
    return UnitFor(device)->pbsEnabled;
}

int CPlcInfo::IsUnitPlcType11(CDevice device) const
{
    // Follows redirects to the end, so a common device of an unconfigured unit 0 is judged by the
    // PLC that really answers for it.
    return ResolveFinalUnit(device)->plcType == 11 ? 1 : 0;
}

namespace {

CString FindModelText(const ModelTextTable& table, int modelCode)
{
    const bool series2 = IsSeries2Model(modelCode) != 0;
    const BYTE code = static_cast<BYTE>(modelCode);
    for (size_t i = 0; i < table.codes.size(); ++i) {
        // Series 2 models compare only the high four bits: code 0x23 matches a table entry 0x2F.
        // The first match in table order wins.
        const bool match = series2 ? (table.codes[i] & 0xF0) == (code & 0xF0) : table.codes[i] == code;
        // The text list may be shorter than the code list; a matched code without a text gives an
        // empty string and ends the search.
        if (match)
            return i < table.texts.size() ? table.texts[i] : CString();
    }
    return CString();
}

}  // namespace

CString CPlcInfo::GetModelTextA(int modelCode) const
{
    // An object without a PLC borrows the text from the first configured unit in list order, which
    // may differ from FirstConfiguredUnit's choice by number. Texts B and C come from this
    // object's own tables.
    if (plcType == NO_PLC)
        for (const auto& unit : units)
            if (unit->plcType != NO_PLC)
                return unit->GetModelTextA(modelCode);
    return FindModelText(modelTextsA, modelCode);
}

CString CPlcInfo::GetModelTextB(int modelCode) const
{
    return FindModelText(modelTextsB, modelCode);
}

CString CPlcInfo::GetModelTextC(int modelCode) const
{
    return FindModelText(modelTextsC, modelCode);
}

CString CPlcInfo::GetEmptyText(int) const
{
    return CString();
}

CString CPlcInfo::GetLoadErrorText() const
{
    return CString();
}
