#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/file_io.h"

namespace {

namespace fs = std::filesystem;

// Whole files read by path come back byte for byte, whatever their size
// and whatever others may do meanwhile, and their starts as asked for; a
// path that is no readable file is refused.
TEST(ReadWholeFile, ReturnsEveryByteOrRefuses)
{
    const fs::path folder = fs::temp_directory_path() / ("zd_file_io_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);

    std::string large(200000, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + i / 251);
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{"empty", ""}, {"one", "A"}, {"crlf", std::string("a\r\nb\r\n\x1a\0tail", 12)}, {"large", large}};
    for (const auto& c : files) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / c.name;
        std::ofstream(path, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        std::string read = "left over";
        EXPECT_TRUE(ReadWholeFile(CString(path.wstring()), read));
        EXPECT_EQ(read, c.bytes);
        EXPECT_TRUE(ReadWholeFile(CString(path.wstring()), read, FileSharing::ReadOnly));
        EXPECT_EQ(read, c.bytes);
        // The start alone: as many bytes as asked for, or the whole file.
        for (const size_t count : {size_t(1), size_t(12), size_t(65536), size_t(300000)}) {
            read = "left over";
            EXPECT_TRUE(ReadFileStart(CString(path.wstring()), count, read));
            EXPECT_EQ(read, c.bytes.substr(0, count)) << count;
        }
    }

    std::string read = "left over";
    EXPECT_FALSE(ReadWholeFile(CString((folder / "missing").wstring()), read));
    EXPECT_EQ(read, "");
    EXPECT_FALSE(ReadWholeFile(CString(folder.wstring()), read)) << "a folder";
    read = "left over";
    EXPECT_FALSE(ReadFileStart(CString((folder / "missing").wstring()), 16, read));
    EXPECT_EQ(read, "");

    fs::remove_all(folder);
}

}  // namespace
