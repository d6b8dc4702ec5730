// A folder of its own for each test, removed with everything in it.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

class CTempFolder {
public:
    CTempFolder()
    {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("zd_plcfile_") + (test ? test->test_suite_name() : "x") + "_" +
                           (test ? test->name() : "y");
        // Other checkouts on the machine run the same tests at the same time.
        name += "_" + std::to_string(std::random_device{}());
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~CTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    std::filesystem::path Path(const char* name) const { return m_path / name; }
    const std::filesystem::path& Root() const { return m_path; }

private:
    std::filesystem::path m_path;
};
