// Reading the header of a PLC information file: its title, version, PLC
// type codes, display model codes, display name in the UI language, extra
// codes and the option values of sections 15 and 17, without the device
// table. The PLC-file lists of the programs call it once per file.
#pragma once

#include <vector>

#include "plcinfo/plcfile/plc_file_stream.h"
#include "plcinfo/plcfile/plc_file_syntax.h"

// Returns the display name: the name of the UI language (0 English .. 10
// French), else the English name. A non-empty name means success and every
// output is valid; an empty name means failure with the reason in `error`
// (when given): -3 no path, -7 a required output missing, -2 the file cannot
// be opened, -6 wrong title or version out of range, -5 malformed or
// truncated content. The lists are emptied before they are filled. The
// alias list and the two option outputs may be absent.
CString ReadPlcFileHeader(const wchar_t* path, BYTE* plcTypeCode, std::vector<BYTE>* modelCodes,
                          std::vector<BYTE>* extraCodes, std::vector<BYTE>* aliasTypeCodes,
                          BYTE* optionByte15, BYTE* pbsEnabled, int uiLanguage, int* error = nullptr);

// The same over a file already taken into memory.
CString ReadPlcFileHeader(CPlcFileStream& file, BYTE* plcTypeCode, std::vector<BYTE>* modelCodes,
                          std::vector<BYTE>* extraCodes, std::vector<BYTE>* aliasTypeCodes,
                          BYTE* optionByte15, BYTE* pbsEnabled, int uiLanguage, int* error = nullptr);

// The steps before a header is read from a path, shared by every header
// reader that takes one: -3 without a path, -7 when `outputsGiven` is false
// (a required output missing), -2 when the file cannot be opened; each stored
// in `error` when given. The first `head` bytes are read, the rest only if
// the reader goes past them: a program's PLC-file list reads the header of
// every file there at start-up.
bool OpenPlcFileForHeader(const wchar_t* path, bool outputsGiven, size_t head, CPlcFileStream& file, int* error);

// The first line of every PLC information file.
extern const wchar_t* const PLC_FILE_TITLE;

// The steps of a header that every reader of one takes alike. Each returns
// false at the end of the file (-5) or with the reason in `error`.
//
// The title section: the title line (-6 for any other text), or none when
// the file starts with a marker.
bool ReadPlcFileTitle(CPlcSectionReader& sections, int& error);
// Section 1: its first line is the version in hexadecimal; only the low 16
// bits count and must lie in 0x200 to highestVersion (-6 outside).
bool ReadPlcFileVersion(CPlcSectionReader& sections, int highestVersion, int& version, int& error);
// Section 4, the display names: `name` is the name of the UI language, else
// the English name (-5 when neither is there). Each line is decoded in the
// code page of its own language keyword.
bool ReadPlcNamesSection(CPlcFileStream& file, int uiLanguage, CString& name, int& error);
