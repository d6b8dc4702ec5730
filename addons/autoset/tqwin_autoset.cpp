// The library's one export: the automatic connection setting over the
// communication library bound by ordinal, the named device lock, the status
// dialog and the per-language resource library.
#include "platform/tqwin_autoset.h"

#include <commctrl.h>

#include <cstring>

#include "addons/autoset/auto_set.h"
#include "addons/autoset/autoset_library_win32.h"
#include "addons/autoset/device_lock_win32.h"
#include "addons/autoset/resource_dll_system_win32.h"
#include "addons/autoset/tq_auto.h"
#include "addons/autoset/tqwin_app.h"

CTQWINApp theApp;

namespace {

constexpr char RESOURCE_BASE_NAME[] = "QzTqWin";

// Ties the fixed base name to the loader, so the search only has to supply the context. The loader
// is borrowed and must outlive this object.
class CCallResources : public IResourceLibrary {
public:
    explicit CCallResources(CResourceDllLoader& loader) : m_loader(loader) {}
    void Load(const CommContext* context) override { m_loader.Load(context, RESOURCE_BASE_NAME); }
    void Free() override { m_loader.Free(); }

private:
    CResourceDllLoader& m_loader;
};

// The window the dialog belongs to: the calling thread's active window (its
// topmost popup), else the desktop.
HWND SafeOwnerWindow()
{
    HWND active = ::GetActiveWindow();
    // GetActiveWindow sees only windows of the calling thread, so it gives null when that thread
    // has no active window.
    if (!active)
        return ::GetDesktopWindow();
    HWND root = ::GetAncestor(active, GA_ROOTOWNER);
    // Going up to the root owner and then to its last active popup makes the dialog belong to a
    // popup that is already open; without one, the root itself is returned.
    return root ? ::GetLastActivePopup(root) : active;
}

class CStatusDialog : public IStatusDialog {
public:
    explicit CStatusDialog(IAutoSetLibrary& library) : m_library(library) {}

    int Run(const CommContext& context, const BYTE* probeFrame, CommSettingsBlock* chosen) override
    {
        // The progress bar's window class must be registered before DoModal, because a dialog
        // cannot be created while a control's class is unknown.
        const INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&classes);
        CForeignWnd owner(SafeOwnerWindow());
        CTQAuto dialog(&owner, m_library);
        dialog.SetConnection(&context, probeFrame);
        const INT_PTR result = dialog.DoModal();
        // chosen is written only when a candidate answered; after a cancel or a failure it keeps
        // its contents.
        if (result == IDOK)
            std::memcpy(chosen, &dialog.ContextCopy().settings, sizeof *chosen);
        return static_cast<int>(result);
    }

private:
    IAutoSetLibrary& m_library;
};

} // namespace

extern "C" int __stdcall TqWinAutoSet(int, CommContext* context)
{
    if (!context)
        return TQ_ERR_AUTOSET_FAILED;
    // No C++ exception may leave through the C interface, so one thrown by a constructor or by the
    // search becomes an error code.
    try {
        // The order matters: later objects hold references to earlier ones, and destruction runs
        // in reverse, so the library outlives the dialog and the loader that depend on it.
        CDeviceLock lock;
        CImportedAutoSetLibrary library;
        CWin32ResourceDllSystem system(library);
        CResourceDllLoader loader(system);
        CCallResources resources(loader);
        CStatusDialog dialog(library);
        return RunAutoSet({library, lock, dialog, resources}, context);
    } catch (...) {
        return TQ_ERR_AUTOSET_FAILED;
    }
}
