// The keypad's display: an edit control the user cannot type into directly.
// Every typed character becomes a click of the keypad's matching key, so the
// keyboard and the keys edit the text alike; the caret keys stay the edit
// control's.
#pragma once

#include "platform/ui/controls.h"

class CStaticEdit : public CEdit {
public:
    ~CStaticEdit() override;

    void SetDecimalDigits() { m_nDigitMode = 0; }
    void SetHexDigits() { m_nDigitMode = 1; }
    void SetOctalDigits() { m_nDigitMode = 2; }

    // 0 decimal digits, 1 decimal digits and A to F, 2 octal digits.
    int m_nDigitMode = 0;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    LRESULT OnChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    void ClickKey(int id);
};
