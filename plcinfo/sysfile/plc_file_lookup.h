// What the display-system records ask of the running application: its list
// of PLC information files, the text and PLC-type defaults of new records,
// the model family of the display being read, and message boxes. The
// application object implements it and registers itself at start-up; until
// then (and in programs that never register) the fallback answers as a
// freshly constructed application with an empty PLC-file list would.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

class IPlcFileLookup {
public:
    virtual ~IPlcFileLookup() = default;

    // Path and display name of the first listed .DVC file of the PLC type
    // that serves the display model; empty when none.
    virtual CString FindPlcFilePath(BYTE plcType, BYTE modelCode) const = 0;
    virtual CString FindPlcFileName(BYTE plcType, BYTE modelCode) const = 0;
    // The PLC type whose file also serves `code`, or `code` itself.
    virtual BYTE ResolvePlcTypeAlias(BYTE code) const = 0;
    // Walks the list from its last entry towards its first; the first entry
    // whose section-15 option byte equals `code` gives its PLC type code.
    // False (and `plcType` untouched) when no entry matches.
    virtual bool FindPlcTypeByOptionByte(BYTE code, BYTE& plcType) const = 0;
    // The user-facing text of a PLC information load error.
    virtual CString FormatErrorMessage(int code) const = 0;

    // m_nTextCharset, m_nDefaultPlcType and m_nModelFamily of the application.
    virtual BYTE TextCharset() const = 0;
    virtual BYTE DefaultPlcType() const = 0;
    virtual BYTE ModelFamily() const = 0;

    // A message box with MB_OK: a text, or a string of the language library.
    virtual void ShowMessage(const CString& text) = 0;
    virtual void ShowMessageId(UINT stringId) = 0;
};

// The registered application, or the fallback; never null.
IPlcFileLookup& PlcFileLookup();
// Registers the application (null restores the fallback). The object must
// outlive every record that is built or read while it is registered.
void SetPlcFileLookup(IPlcFileLookup* lookup);
