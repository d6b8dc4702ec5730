/*
 * Closes an owned stream early and reports whether that succeeded.
 */
#include "platform/file_io.h"

bool CloseFile(FilePtr& file)
{
    return !file || std::fclose(file.release()) == 0;
}
