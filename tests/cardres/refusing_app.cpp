// A library whose application object refuses to start: loading it must fail.
#include "platform/ui/app.h"

namespace {

class CRefusingApp : public CWinApp {
public:
    BOOL InitInstance() override { return FALSE; }
};

CRefusingApp theApp;

} // namespace
