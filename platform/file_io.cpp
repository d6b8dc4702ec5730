#include "platform/file_io.h"

#include <new>

bool CloseFile(FilePtr& file)
{
    return !file || std::fclose(file.release()) == 0;
}

bool ReadWholeFile(std::FILE* file, std::vector<BYTE>& out)
{
    BYTE chunk[16384];
    try {
        for (;;) {
            size_t got = std::fread(chunk, 1, sizeof chunk, file);
            out.insert(out.end(), chunk, chunk + got);
            if (got < sizeof chunk)
                return !std::ferror(file);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
}
