// Dialog of the dialog layer, in place of the class library's dialog class.
// The template comes from the current resource module by id. DoModal runs a
// loop of its own (the owner is disabled, every message first goes through
// the PreTranslateMessage walk, modal dialogs nest); Create makes a modeless
// dialog. Combo and list box items that come with the template as dialog-init
// data (dlginit.h) are added before OnInitDialog. A command (id 0x8000 to
// 0xEFFF) that the dialog does not handle goes to the application object.
#pragma once

#include <functional>

#include "platform/ui/wnd.h"

class CDialog;

// What DoDataExchange gets: the direction of the exchange and the dialog.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Attaches `control` to the dialog's control `id` on the first exchange.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

class CDialog : public CWnd {
public:
    CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modal run; the value given to EndDialog, or -1 when the template cannot
    // be made into a window.
    virtual INT_PTR DoModal();
    // Modeless; the window is shown when its template says WS_VISIBLE.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(INT_PTR result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* exchange);
    // Runs DoDataExchange: FALSE moves members to controls, TRUE back.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    BOOL PreTranslateMessage(MSG* msg) override;
    const CMessageMap* GetMessageMap() const override;

    // Test seam: called once each modal dialog has finished OnInitDialog and
    // is shown, before its loop runs; the test posts the input it wants.
    using ModalInitHook = std::function<void(CDialog& dialog)>;
    static void SetModalInitHook(ModalInitHook hook);

protected:
    UINT m_nTemplateId;
    CWnd* m_pParentWnd;

private:
    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
    BOOL CreateFromTemplate(HWND owner);
    HWND ModalOwner() const;
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    void HandleOk() { OnOK(); }
    void HandleCancel() { OnCancel(); }
    void RouteCommandToApp(UINT id);

    BOOL m_bModal = FALSE;
    BOOL m_bModalDone = FALSE;
    INT_PTR m_nModalResult = -1;
};
