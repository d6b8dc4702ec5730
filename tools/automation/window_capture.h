// Captures what a window shows on the screen into a PNG or BMP file, for a
// person to look at after a test or demo run.
#pragma once

#include <windows.h>

#include <string>

// A picture of one colour only is what a window that has not painted yet
// gives; a test that wants to see the window refuses it.
enum class BlankCapture { Keep, Refuse };

// The window is brought to the top and given time to paint first. The file
// type follows the extension: ".bmp" writes a BMP, anything else a PNG.
// False when the window has no area, the picture is blank and `blank` says
// Refuse, or the file cannot be written.
bool SaveWindowImage(HWND window, const std::wstring& path, BlankCapture blank = BlankCapture::Keep);
