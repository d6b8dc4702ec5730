// What a simulated display holds: its model, its system file, its memories,
// its password record and its list of entries. README.md documents the
// text file that carries it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr unsigned WORD_MEMORY_SIZE = 100000;
constexpr unsigned INTERNAL_AREA_SIZE = 10000;
constexpr unsigned MAX_BLOCK_SIZE = 16000;

struct DisplayEntry {
    std::uint8_t kind = 0;
    std::uint16_t position = 0;
    std::uint8_t subPosition = 0;
    std::uint8_t bytes[5] = {};
    std::uint8_t charset = 0;
    std::vector<std::uint8_t> name;
};

struct DisplayImage {
    std::uint8_t modelCode = 0x31;
    // The twelve display-information bytes after the model code.
    std::uint8_t infoTail[12] = {};
    std::vector<std::uint8_t> systemFile;
    unsigned blockSize = 1024;
    // Words by address; absent words read as 0.
    std::map<unsigned, std::uint16_t> wordMemory;
    std::map<unsigned, std::uint16_t> areaWD;
    std::map<unsigned, std::uint16_t> areaWR;
    std::uint64_t password = 0;
    std::uint8_t passwordKey = 0x5A;
    // In list order; the display walks them by kind and position.
    std::vector<DisplayEntry> entries;
};

// Parses the text form. On failure returns false with a message naming the
// line.
bool ParseDisplayImage(const std::string& text, DisplayImage* image, std::string* error);
std::string FormatDisplayImage(const DisplayImage& image);

bool LoadDisplayImageFile(const std::string& path, DisplayImage* image, std::string* error);
bool SaveDisplayImageFile(const std::string& path, const DisplayImage& image);
