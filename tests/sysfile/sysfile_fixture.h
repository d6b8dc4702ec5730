// Shared pieces of the system-file tests: the PLC information and lookups of
// display_info_fixture.h and temporary files.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plcinfo/sysfile/system_data.h"
#include "tests/sysfile/display_info_fixture.h"
#include "tests/support/sysfile_builder.h"

// A file in the temporary folder named after the running test, removed with
// the object.
class TempFile {
public:
    explicit TempFile(const std::string& suffix = "file")
        : m_path(std::filesystem::temp_directory_path() / (TestName() + "_" + suffix))
    {
        std::filesystem::remove(m_path);
    }
    ~TempFile()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        std::filesystem::remove(m_path.string() + ".tmp", ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    CString Path() const { return CString(m_path.wstring()); }
    std::string NarrowPath() const { return m_path.string(); }
    bool Write(const Bytes& bytes) const { return WriteBytesToFile(NarrowPath(), bytes); }
    Bytes Read() const;
    bool Exists() const { return std::filesystem::exists(m_path); }

private:
    static std::string TestName()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("zd_") + info->test_suite_name() + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        return name;
    }

    std::filesystem::path m_path;
};

inline Bytes TempFile::Read() const
{
    Bytes bytes;
    FILE* file = std::fopen(NarrowPath().c_str(), "rb");
    if (!file)
        return bytes;
    int c;
    while ((c = std::fgetc(file)) != EOF)
        bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(file);
    return bytes;
}

// Reads system-file bytes with the test PLC information, the application's
// lookups answered by `app`.
class SystemFileReadFixture : public ::testing::Test {
protected:
    int Read(const Bytes& bytes, CDisplaySystemData& data)
    {
        TempFile file;
        EXPECT_TRUE(file.Write(bytes));
        return data.ReadSystemFile(file.Path(), info.get());
    }

    FakeLookup app;
    LookupScope scope{app};
    std::unique_ptr<CPlcInfo> info = MakeDisplayInfo();
};
