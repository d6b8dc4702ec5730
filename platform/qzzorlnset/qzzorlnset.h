// Stands in for the outside communication settings library: ordinal 3 opens
// its dialog, which edits the communication library's settings of one
// device. Programs import it by ordinal, standard call.
#pragma once

#include <windows.h>

#include "platform/qzzoruserif/comm_context.h"

#define LNSET_API __stdcall

extern "C" {

// Shows the settings of the context's device (device 0 without a context)
// and, on OK, hands the edited block to the communication library and into
// the context. 1 after OK, 0 after Cancel, -1 when the dialog cannot run.
// The two texts, the numbers and the option words tune features of the
// outside library that this stand-in does not have: the option words are
// read (optionCount of them, at most 64) and otherwise not used.
int LNSET_API ShowCommSettingsDialog(CommContext* context, const wchar_t* appName, HWND owner,
                                     const wchar_t* text1, const wchar_t* text2, int number1, int number2,
                                     const WORD* options, int optionCount, int number3, int number4,
                                     int number5, int number6, int number7);  // 3

}
