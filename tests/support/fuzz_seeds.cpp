// fuzz_seeds <kind> <folder>: writes the seed inputs of one fuzz target,
// built with the tests' own fixture builders, into the folder. Kinds:
// upload, sampling, memory, wire, typed (the targets' input layouts are
// described at their tops).
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/qzzoruserif/display_wire.h"
#include "tests/shell/link_fakes.h"
#include "tests/support/sysfile_builder.h"

namespace {

using Seed = std::vector<std::uint8_t>;

Seed Text(std::uint8_t first, std::uint8_t second, const std::string& text)
{
    Seed seed{first, second};
    seed.insert(seed.end(), text.begin(), text.end());
    return seed;
}

void Append(Seed& seed, const std::vector<BYTE>& bytes)
{
    seed.insert(seed.end(), bytes.begin(), bytes.end());
}

// A three-block upload of a system file: the first answer names block 3
// and starts with the two-byte header.
std::vector<Seed> UploadSeeds()
{
    SysFile file;
    file.header.plcType = 1;
    file.header.modelCode = 0x10;
    const Bytes bytes = file.Build();
    const size_t third = bytes.size() / 3;
    const std::vector<std::vector<BYTE>> answers = {
        MakeAnswer(0x01, 0, 3, [&] {
            std::vector<BYTE> data{0x00, 0x10};
            data.insert(data.end(), bytes.begin(), bytes.begin() + third);
            return data;
        }()),
        MakeAnswer(0x01, 0, 2, std::vector<BYTE>(bytes.begin() + third, bytes.begin() + 2 * third)),
        MakeAnswer(0x01, 0, 1, std::vector<BYTE>(bytes.begin() + 2 * third, bytes.end())),
    };
    std::vector<Seed> seeds;
    for (std::uint8_t flags : {0x00, 0xC0}) {
        Seed seed{flags};
        for (const auto& answer : answers) {
            seed.push_back(static_cast<std::uint8_t>(answer.size() >> 8));
            seed.push_back(static_cast<std::uint8_t>(answer.size()));
            Append(seed, answer);
        }
        seeds.push_back(seed);
    }
    return seeds;
}

// Two channels of one-word values at word 1000: setting 0, three records,
// the newest the third. Then one long run (flag 4): 20,000 records of one
// channel, read in 163 pieces.
std::vector<Seed> SamplingSeeds()
{
    std::vector<Seed> seeds;
    for (std::uint8_t flags : {0x00, 0x01}) {
        Seed seed{1, 2, 0x01, 0xF4, flags, 0};
        for (unsigned word : {0u, 0u, 3u, 2u, 1u, 2u, 3u, 4u, 5u, 6u}) {
            seed.push_back(static_cast<std::uint8_t>(word >> 8));
            seed.push_back(static_cast<std::uint8_t>(word));
        }
        seeds.push_back(seed);
    }
    Seed longRun{1, 1, 0x01, 0xF4, 0x04, 0};
    for (unsigned word : {0u, 0u, 20000u, 19999u, 7u, 8u}) {
        longRun.push_back(static_cast<std::uint8_t>(word >> 8));
        longRun.push_back(static_cast<std::uint8_t>(word));
    }
    seeds.push_back(longRun);
    return seeds;
}

// Text with its check characters in lower case ("!01WDR0028" has the
// check "6B").
std::string WithLowerCaseCheck(const std::string& text)
{
    std::string checked = WithCheck(text);
    for (size_t i = checked.size() - 2; i < checked.size(); ++i)
        checked[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(checked[i])));
    return checked;
}

// Every reply echoes its request's device letters (flag 1 selects WD, else
// WR), so that it passes the echo check and reaches the data digits and
// the check characters; flag 0x80 has the target add a right check.
std::vector<Seed> MemorySeeds()
{
    return {Text(0x81, 0, "\x01!01WDR1234"),
            Text(0x81, 0, "\x02!01WDR00AB0CD0"),
            Text(0x80, 0, "\x02!01WRR00FF7FFF"),
            Text(0x85, 0, "\x01!01WDW"),
            Text(0x84, 0, "\x01!01WRW"),
            Text(0x85, 0, "\x01!01E03"),
            Text(0x01, 0, "\x01" + WithCheck("!01WDR00af")),
            Text(0x00, 0, "\x01" + WithCheck("!01WRR0x1G")),
            Text(0x01, 0, "\x01" + WithLowerCaseCheck("!01WDR0028"))};
}

// Each seed hands its answers to a caller's buffer one byte short of them,
// exactly their size and larger.
std::vector<Seed> WireSeeds()
{
    Seed seed{7, 0};
    const std::vector<BYTE> frame = MakeAnswer(0x12, 0, 1, std::vector<BYTE>(13, 0x31));
    Append(seed, EncodeWireMessage(WireKind::Frame, frame.data(), frame.size()));
    const std::string text = WithCheck("!01WMR00FF");
    Append(seed, EncodeWireMessage(WireKind::Text, reinterpret_cast<const BYTE*>(text.data()), text.size()));
    const std::vector<std::uint8_t> serial = EncodeSerialSettings({3, 8, 0});
    Append(seed, EncodeWireMessage(WireKind::Serial, serial.data(), serial.size()));
    const std::string control = "ok 1";
    Append(seed, EncodeWireMessage(WireKind::Control, reinterpret_cast<const BYTE*>(control.data()), control.size()));
    std::vector<Seed> seeds;
    for (std::uint8_t offset : {0xFF, 0x00, 0x10}) {
        seed[1] = offset;
        seeds.push_back(seed);
    }
    return seeds;
}

std::vector<Seed> TypedSeeds()
{
    std::vector<Seed> seeds;
    const struct {
        std::uint8_t road;
        std::uint8_t settings;
        const char16_t* text;
    } texts[] = {
        {0, 0x00, u"1234"}, {0, 0x03, u"-5"},   {0, 0x07, u"FFFF"},  {0, 0x41, u"12.5"},   {0, 0x0B, u"0x1G"},
        {1, 0x00, u"99"},   {1, 0x01, u"7FFF"}, {1, 0x40, u"1.25"},  {2, 0x00, u"WD0100"}, {2, 0x01, u"10"},
        {2, 0x00, u"ABC123"}, {2, 0x00, u"\uFF37\uFF24\uFF11"},
        // Runs of the kind WL (0-65535) past address 9999: by the device
        // (10000) and by the count (9998 and 3 words).
        {2, 0x00, u"WL10000,1"}, {2, 0x00, u"WL9998,3"},
    };
    for (const auto& t : texts) {
        Seed seed{t.road, t.settings};
        for (const char16_t* c = t.text; *c; ++c) {
            seed.push_back(static_cast<std::uint8_t>(*c));
            seed.push_back(static_cast<std::uint8_t>(*c >> 8));
        }
        seeds.push_back(seed);
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds upload|sampling|memory|wire|typed <folder>\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::vector<Seed> seeds = kind == "upload"     ? UploadSeeds()
                                    : kind == "sampling" ? SamplingSeeds()
                                    : kind == "memory"   ? MemorySeeds()
                                    : kind == "wire"     ? WireSeeds()
                                    : kind == "typed"    ? TypedSeeds()
                                                         : std::vector<Seed>{};
    if (seeds.empty()) {
        std::fprintf(stderr, "fuzz_seeds: unknown kind %s\n", argv[1]);
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[2], error);
    for (size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream out(std::filesystem::path(argv[2]) / ("seed" + std::to_string(i)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
        if (!out) {
            std::fprintf(stderr, "fuzz_seeds: cannot write into %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
