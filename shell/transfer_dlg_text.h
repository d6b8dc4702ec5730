// What the transfer dialog shows for a message and its progress counts.
#pragma once

#include "platform/cstring.h"

// The message alone while either count is below 1, else the message followed
// by two blanks and "( done / total )".
CString FormatTransferText(const CString& message, int done, int total);
