// Export marking of the file-copy classes. The library names its exports in
// its .def file, so the classes are only marked for import when a caller
// sees them.
#pragma once

#if defined(ZD_FILECOPY_IMPORT)
#define ZD_FILECOPY_EXPORT __declspec(dllimport)
#else
#define ZD_FILECOPY_EXPORT
#endif
