// What the memory editor's windows need of the application object: its PLC
// information and its help settings. The application implements it; tests
// give the windows a small object of their own.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

namespace wordbank {
class CPlcInfo;
}

class IMemoryEditorApp {
public:
    virtual const wordbank::CPlcInfo& GetPlcInfo() const = 0;
    virtual CString GetHelpPath() const = 0;
    virtual BOOL IsHtmlHelp() const = 0;

protected:
    ~IMemoryEditorApp() = default;
};
