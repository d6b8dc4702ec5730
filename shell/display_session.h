// The display-session commands that both programs send on the binary frame.
#pragma once

#include "platform/wintypes.h"

// The answer of the display-information command, kept as received; only the
// model code is used.
struct DisplayInfo {
    BYTE modelCode;
    BYTE byte1;
    BYTE byte2;
    WORD value3;
    BYTE byte5;
    WORD value6;
    BYTE byte8;
    WORD value9;
    BYTE byte11;
    BYTE byte12;
};
constexpr int DISPLAY_INFO_SIZE = 13;

// Fills a DisplayInfo from the 13 data bytes of the answer.
void DecodeDisplayInfo(const BYTE* data, DisplayInfo* out);

int ReadDisplayInfo(DisplayInfo* out, int* detail);
int EndDisplaySession(int* detail);
int ResumeDisplaySession(int* detail, int flag);
