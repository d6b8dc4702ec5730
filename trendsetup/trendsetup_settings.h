// What the sampling reader gives the program base.
#pragma once

#include "app/tool_app_settings.h"

extern const ToolAppSettings TREND_SETUP_SETTINGS;
