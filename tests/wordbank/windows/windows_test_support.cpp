#include "tests/wordbank/windows/windows_test_support.h"

#include <filesystem>

#include "platform/resmodule.h"
#include "platform/ui/dialog.h"
#include "tests/support/dvcsamples/dvc_samples.h"
#include "tests/support/program_folder.h"

CLanguageLibrary::CLanguageLibrary(bool japanese)
    : m_module(::LoadLibraryExW((ProgramFolder() / (japanese ? L"RES_WBK_JPN.dll" : L"RES_WBK_ENU.dll")).c_str(),
                                nullptr, LOAD_LIBRARY_AS_DATAFILE)),
      m_previous(GetResourceModule())
{
    if (m_module)
        SetResourceModule(m_module);
}

CLanguageLibrary::~CLanguageLibrary()
{
    SetResourceModule(m_previous);
    if (m_module)
        ::FreeLibrary(m_module);
}

CTestParent::CTestParent()
{
    HWND window = ::CreateWindowExW(0, L"STATIC", L"Memory editor test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 700,
                                    560, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    SubclassWindow(window);
}

CTestParent::~CTestParent() = default;

const CMessageMap* CTestParent::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CTestParent::OnCommand>(WM_COMMAND),
    };
    static const CMessageMap map(entries, CWnd::GetMessageMap());
    return &map;
}

LRESULT CTestParent::OnCommand(WPARAM wParam, LPARAM)
{
    commands.push_back(LOWORD(wParam));
    return 0;
}

bool PumpUntil(const std::function<bool()>& done)
{
    const ULONGLONG limit = ::GetTickCount64() + 30000;
    while (!done()) {
        PumpWaitingMessages();
        if (done())
            return true;
        if (::GetTickCount64() > limit)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

void PumpPosted()
{
    bool reached = false;
    PostStep([&] { reached = true; });
    PumpUntil([&] { return reached; });
}

LPARAM CellPoint(const CListCtrl& list, int row, int col)
{
    RECT cell{};
    list.GetSubItemRect(row, col, LVIR_LABEL, cell);
    return MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
}

void PostClick(HWND window, UINT downMessage, LPARAM point)
{
    const UINT up = downMessage == WM_RBUTTONDOWN ? WM_RBUTTONUP : WM_LBUTTONUP;
    ::PostMessageW(window, downMessage, downMessage == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, point);
    ::PostMessageW(window, up, 0, point);
}

CHeldKey::CHeldKey(int key) : m_key(key)
{
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    state[key] |= 0x80;
    ::SetKeyboardState(state);
}

CHeldKey::~CHeldKey()
{
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    state[m_key] &= 0x7F;
    ::SetKeyboardState(state);
}

bool LoadSamplePlcInfo(wordbank::CPlcInfo& info)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::filesystem::path folder =
        std::filesystem::path(temp) / (L"zd-wordbank-windows-" + std::to_wstring(::GetCurrentProcessId()));
    if (!WriteDvcSamples(folder))
        return false;
    const bool loaded = info.LoadDeviceTable(24, 0x31, (folder / L"ZD_DISPLAY.DVC").c_str(), L"Display") == 1;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return loaded;
}

CEditorTestApp::CEditorTestApp() : m_loaded(LoadSamplePlcInfo(m_plcInfo)) {}

CEditorTestApp& TheEditorApp()
{
    static CEditorTestApp app;
    return app;
}

void OnNextModal(std::function<void(CDialog& dialog)> drive)
{
    // The hook stays; a dialog without a waiting step is left alone.
    static std::function<void(CDialog&)> pending;
    pending = std::move(drive);
    CDialog::SetModalInitHook([](CDialog& dialog) {
        std::function<void(CDialog&)> run = std::move(pending);
        pending = nullptr;
        if (run)
            run(dialog);
    });
}
