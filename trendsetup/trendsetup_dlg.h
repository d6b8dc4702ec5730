// The main window of TrendSetup_V3: read from the display, the setting
// combo box, the list of samples, save as CSV, options, communication
// settings and the About box.
#pragma once

#include <memory>

#include "app/tool_main_dlg.h"
#include "app/transfer_dialog_slot.h"
#include "platform/ui/controls.h"
#include "trendsetup/common_list_ctrl.h"
#include "trendsetup/read_command.h"
#include "trendsetup/sampling_data.h"

class CTrendSetupDlg : public CToolMainDlg, public IReadCommandHost {
public:
    explicit CTrendSetupDlg(CWnd* parent = nullptr);
    ~CTrendSetupDlg() override;

    // The Read button: the read command (read_command.h), then the list.
    void OnRead();
    void SaveCsvFile();
    void ShowSamplingData();

    // IReadCommandHost
    bool OpenTransferDialog(OwnerWindow& owner) override;
    void SetTransferMessage(UINT stringId) override;
    void SetTransferProgress(int done, int total) override;
    void CloseTransferDialog() override;
    void ShowMessageId(UINT stringId) override;
    CString CreateTempFileName() override;

    const CSamplingData* SamplingData() const { return m_pSamplingData.get(); }

protected:
    const CMessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    void OnOptions();
    void OnCommSettings();
    void OnAbout();
    // The list holds no texts: it asks for each cell it shows.
    void OnGetListText(NMHDR* header, LRESULT* result);

    std::unique_ptr<CSamplingData> m_pSamplingData;
    CCommonListCtrl m_list;
    CComboBox m_settingCombo;
    CStatic m_recordCount;
    CButton m_saveButton;
    CTransferDialogSlot m_transfer;
};
