// The sample list: a report-mode list view that repaints itself before a
// wheel scroll, so rows never smear while they move.
#pragma once

#include "platform/ui/listctrl.h"

class CCommonListCtrl : public CListCtrl {
protected:
    const CMessageMap* GetMessageMap() const override;

private:
    LRESULT OnMouseWheel(WPARAM, LPARAM);
};
