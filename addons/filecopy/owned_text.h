// The owned strings of the file-copy classes.
#pragma once

// A heap copy of text; NULL for NULL or empty text, and NULL when no memory
// is left (the name is then simply missing: nobody is told).
char* CopyText(const char* text) noexcept;
void FreeText(char* text) noexcept;
// Frees owned and puts a copy of text in its place. text may point into
// owned: it is copied first.
void ReplaceText(char*& owned, const char* text) noexcept;
