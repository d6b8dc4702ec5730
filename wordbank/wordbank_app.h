// The application object of WordBank_V3: the program base with the
// editor's settings, plus the device table of the display's own internal
// devices that every sheet uses. Without that table the editor does not open.
#pragma once

#include <memory>

#include "app/tool_app.h"
#include "wordbank/plcform/editor_plc_info.h"
#include "wordbank/windows/memory_editor_app.h"

// The PLC type of the display's internal devices and the display model
// whose device table the editor loads from that file.
constexpr BYTE INTERNAL_DEVICE_PLC_TYPE = 24;
constexpr BYTE INTERNAL_DEVICE_MODEL = 0x31;

class CWordBankApp : public CToolApp, public IMemoryEditorApp {
public:
    CWordBankApp();
    ~CWordBankApp() override;

    // The editor shows no busy notice.
    void ShowDisplayBusyNotice(int) override {}

    // IMemoryEditorApp
    const wordbank::CPlcInfo& GetPlcInfo() const override { return *m_pPlcInfo; }
    CString GetHelpPath() const override { return m_strHelpPath; }
    BOOL IsHtmlHelp() const override { return m_bHtmlHelp; }

    std::unique_ptr<wordbank::CPlcInfo> m_pPlcInfo;

protected:
    bool LoadProgramData() override;
    void RunMainDialog() override;
};

CWordBankApp& TheApp();
