// The editor's reading of PLC information files (.DVC): an older header
// reader for its PLC-file list and the device-table loader of its
// CPlcInfo (CPlcInfo::LoadDeviceTable). Both read with plcinfo/'s line
// reader, section reader and field helpers; they know fewer sections and
// rules than the shared readers.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "plcinfo/plcfile/plc_file_stream.h"
#include "wordbank/plcform/editor_plc_info.h"

namespace wordbank {

// Room for the model codes of a header; the count is one byte, so at most
// MAX_MODEL_CODES are kept.
constexpr int MODEL_CODE_BUFFER_SIZE = 256;
constexpr int MAX_MODEL_CODES = 255;

// Returns the display name in the UI language (else the English one); an
// empty name means failure with the reason in `error` when given: -3 no
// path, -7 no type-code place or model-code buffer, -2 cannot be opened,
// -6 wrong title or a version outside 0x200 to 0x203, -5 malformed or
// truncated. Reads the title and sections 1 to 4 only. modelCodes has room
// for MODEL_CODE_BUFFER_SIZE codes.
CString ReadPlcFileHeader(const wchar_t* path, BYTE* plcTypeCode, BYTE* modelCodes, BYTE* modelCount,
                          int uiLanguage, int* error = nullptr);
// The same over a file already in memory.
CString ReadPlcFileHeader(CPlcFileStream& file, BYTE* plcTypeCode, BYTE* modelCodes, BYTE* modelCount,
                          int uiLanguage, int* error = nullptr);

// CPlcInfo::LoadDeviceTable over a file already in memory: 1 loaded, 0
// failed (-4 without a name).
int LoadDeviceTableFrom(CPlcInfo& info, BYTE plcTypeCode, BYTE displayModel, CPlcFileStream& file,
                        const wchar_t* displayName);

}  // namespace wordbank
