// What a connection target needs to know about the PLC units of the display
// to name itself; the display system data answers it.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

class IUnitLabels {
public:
    // PLC type recorded for a unit, 255 when the unit has no PLC.
    virtual BYTE GetUnitPlcType(int unit) const = 0;
    virtual CString GetUnitLabel(int unit) const = 0;
    virtual CString GetUnitSubLabel(int unit) const = 0;

protected:
    ~IUnitLabels() = default;
};
