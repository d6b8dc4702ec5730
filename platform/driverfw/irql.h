// The interrupt request level of the calling thread, as the stand-in's
// checks see it: queue callbacks run at passive level, completions and
// anything under a spin lock at dispatch level.
#pragma once

#include "platform/driverfw/kernel_types.h"

namespace driverfw {

KIRQL CurrentIrql();
void SetIrql(KIRQL irql);

class IrqlScope {
public:
    explicit IrqlScope(KIRQL irql) : saved_(CurrentIrql()) { SetIrql(irql); }
    ~IrqlScope() { SetIrql(saved_); }
    IrqlScope(const IrqlScope&) = delete;
    IrqlScope& operator=(const IrqlScope&) = delete;

private:
    KIRQL saved_;
};

} // namespace driverfw
