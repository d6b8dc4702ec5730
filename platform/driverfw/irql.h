// The interrupt request level of the calling thread, as the stand-in's
// checks see it: queue callbacks run at passive level, completions and
// anything under a spin lock at dispatch level.
#pragma once

#include "platform/driverfw/kernel_types.h"

namespace driverfw {

KIRQL CurrentIrql();
void SetIrql(KIRQL irql);

class CIrqlScope {
public:
    explicit CIrqlScope(KIRQL irql) : m_saved(CurrentIrql()) { SetIrql(irql); }
    ~CIrqlScope() { SetIrql(m_saved); }
    CIrqlScope(const CIrqlScope&) = delete;
    CIrqlScope& operator=(const CIrqlScope&) = delete;

private:
    KIRQL m_saved;
};

} // namespace driverfw
