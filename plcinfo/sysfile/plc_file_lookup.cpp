#include "plcinfo/sysfile/plc_file_lookup.h"

namespace {

// Answers like an application object straight after construction: text
// charset 1, default PLC type 0, no PLC files, no family yet, no windows.
class CNoApplicationLookup : public IPlcFileLookup {
public:
    CString FindPlcFilePath(BYTE, BYTE) const override { return CString(); }
    CString FindPlcFileName(BYTE, BYTE) const override { return CString(); }
    BYTE ResolvePlcTypeAlias(BYTE code) const override { return code; }
    bool FindPlcTypeByOptionByte(BYTE, BYTE&) const override { return false; }
    CString FormatErrorMessage(int code) const override
    {
        CString text;
        text.Format(L"%d", code);
        return text;
    }
    BYTE TextCharset() const override { return 1; }
    BYTE DefaultPlcType() const override { return 0; }
    BYTE ModelFamily() const override { return 0; }
    void ShowMessage(const CString&) override {}
    void ShowMessageId(UINT) override {}
};

CNoApplicationLookup g_noApplication;
IPlcFileLookup* g_lookup = nullptr;

} // namespace

IPlcFileLookup& PlcFileLookup()
{
    return g_lookup ? *g_lookup : g_noApplication;
}

void SetPlcFileLookup(IPlcFileLookup* lookup)
{
    g_lookup = lookup;
}
