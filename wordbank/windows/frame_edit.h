// The in-place editor of the item list's value cells: a borderless edit
// control with a thin black frame drawn just outside it, on the list.
#pragma once

#include "platform/ui/controls.h"

class CFrameEdit : public CEdit {
public:
    ~CFrameEdit() override;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    LRESULT OnPaint(WPARAM, LPARAM);
};
