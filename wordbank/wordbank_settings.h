// What the memory editor gives the program base: its names, ids and the
// reader of its PLC information files.
#pragma once

#include "app/tool_app_settings.h"

extern const ToolAppSettings WORD_BANK_SETTINGS;
