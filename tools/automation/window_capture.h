// Captures what a window shows on the screen into a PNG or BMP file, for a
// person to look at after a test or demo run.
#pragma once

#include <windows.h>

#include <string>

// The file type follows the extension: ".bmp" writes a BMP, anything else
// a PNG. False when the window has no area or the file cannot be written.
bool SaveWindowImage(HWND window, const std::wstring& path);
