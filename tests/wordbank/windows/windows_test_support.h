// What the memory editor's window tests share: the language library as the
// resource module, a top-level parent that records the commands it gets,
// pumping until a state is reached, and points of list cells.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/listctrl.h"
#include "tests/support/resource_library.h"
#include "tests/platform/ui/ui_test_support.h"
#include "wordbank/plcform/editor_plc_info.h"
#include "wordbank/windows/memory_editor_app.h"

// Makes RES_WBK_ENU.dll (or the Japanese library) of the program's folder the
// resource module while alive.
class CLanguageLibrary {
public:
    explicit CLanguageLibrary(bool japanese = false);
    ~CLanguageLibrary();
    CLanguageLibrary(const CLanguageLibrary&) = delete;
    CLanguageLibrary& operator=(const CLanguageLibrary&) = delete;
    bool Loaded() const { return m_module != nullptr; }

private:
    HMODULE m_module;
    HINSTANCE m_previous;
};

// A shown top-level window for pages to live in; it records the command ids
// it receives.
class CTestParent : public CWnd {
public:
    CTestParent();
    ~CTestParent() override;
    std::vector<UINT> commands;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
};

// Runs messages through the dialogs' pre-translation until `done` holds;
// false when it never did (a generous limit, so a broken test ends).
bool PumpUntil(const std::function<bool()>& done);
// Runs every message posted so far (and what they cause).
void PumpPosted();

// The client point at the middle of a list cell, as a mouse message's lParam.
LPARAM CellPoint(const CListCtrl& list, int row, int col);
void PostClick(HWND window, UINT downMessage, LPARAM point);

// Holds Shift or Control in the thread's key state while alive.
class CHeldKey {
public:
    explicit CHeldKey(int key);
    ~CHeldKey();

private:
    int m_key;
};

// Loads the PLC information of the generated type-24 sample (WD 0xA6
// decimal 0-9999, WH 0xA7 hexadecimal 0-FFF, WS hidden, WL past 9999, WN not
// common); false when it does not load.
bool LoadSamplePlcInfo(wordbank::CPlcInfo& info);

// The application side of the windows: the sample's PLC information, help
// off.
class CEditorTestApp : public IMemoryEditorApp {
public:
    CEditorTestApp();
    const wordbank::CPlcInfo& GetPlcInfo() const override { return m_plcInfo; }
    CString GetHelpPath() const override { return L""; }
    BOOL IsHtmlHelp() const override { return FALSE; }
    bool Loaded() const { return m_loaded; }

private:
    wordbank::CPlcInfo m_plcInfo;
    bool m_loaded = false;
};

CEditorTestApp& TheEditorApp();

// Runs `drive` once the next modal dialog is up (and only that one).
void OnNextModal(std::function<void(CDialog& dialog)> drive);
