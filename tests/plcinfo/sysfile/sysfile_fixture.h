// Shared pieces of the system-file tests: the PLC information and lookups of
// display_info_fixture.h and temporary files.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/resstring.h"
#include "plcinfo/sysfile/system_data.h"
#include "tests/plcinfo/sysfile/display_info_fixture.h"
#include "tests/support/sysfile_builder.h"

// A file in a folder of its own in the temporary folder, named after the
// running test; the folder goes with the object.
class CTempFile {
public:
    explicit CTempFile(const std::string& name = "file")
    {
        // Other checkouts on the machine run the same tests at the same time.
        m_folder = std::filesystem::temp_directory_path() /
                   (TestName() + "_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_folder);
        m_path = m_folder / name;
    }
    ~CTempFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    CString Path() const { return CString(m_path.wstring()); }
    const std::filesystem::path& FsPath() const { return m_path; }
    std::string NarrowPath() const { return m_path.string(); }
    bool Write(const Bytes& bytes) const
    {
        std::ofstream out(m_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out.flush());
    }
    Bytes Read() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists() const { return std::filesystem::exists(m_path); }
    // Names of everything in the file's folder.
    std::vector<std::wstring> FolderContents() const
    {
        std::vector<std::wstring> names;
        for (const auto& item : std::filesystem::directory_iterator(m_folder))
            names.push_back(item.path().filename().wstring());
        return names;
    }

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

    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};

// Reads system-file bytes with the test PLC information, the application's
// lookups answered by `app`.
class SystemFileReadFixture : public ::testing::Test {
protected:
    // The messages the read formats; on Windows they come from
    // sysfile_strings.rc.
    void SetUp() override
    {
#ifndef _WIN32
        SetHostResourceString(IDS_NO_PLC_FILE, L"No file of PLC type %d.");
        SetHostResourceString(IDS_PLC_FILE_UNREADABLE, L"%s cannot be read (%d).");
#endif
    }

    int Read(const Bytes& bytes, CDisplaySystemData& data)
    {
        CTempFile file;
        EXPECT_TRUE(file.Write(bytes));
        return data.ReadSystemFile(file.Path(), info.get());
    }

    CFakeLookup app;
    CLookupScope scope{app};
    std::unique_ptr<CPlcInfo> info = MakeDisplayInfo();
};
