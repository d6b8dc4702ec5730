// The PNG encoder, checked by decoding what it writes: chunk CRCs, the
// stored deflate blocks and their Adler-32, and the pixel rows.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/automation/png_file.h"

namespace {

// The bytes are widened before the shift, since a byte of 0x80 or more shifted by 24 would not fit
// an int. The caller makes sure that four bytes exist at the offset; 00 00 00 C8 reads as 200.
uint32_t U32BE(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The CRC-32 that PNG uses, one bit at a time: when the bit shifted out is 1, the reflected
// polynomial is mixed in. The start value and the final inversion belong to the definition; the
// text "123456789" gives 0xCBF43926.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Splits the file into chunks, checking each length and CRC on the way.
std::vector<Chunk> ReadChunks(const std::vector<uint8_t>& png)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<Chunk> chunks;
    if (png.size() < 8 || memcmp(png.data(), signature, 8) != 0) {
        ADD_FAILURE() << "no PNG signature";
        return chunks;
    }
    size_t at = 8;
    // A chunk has 12 bytes besides its data: length, type and CRC. An empty chunk such as IEND is
    // exactly that long, and a shorter remainder is reported after the loop.
    while (at + 12 <= png.size()) {
        const uint32_t length = U32BE(png, at);
        // Checked before the CRC and the copies below, which would otherwise read past the end of
        // the file.
        if (at + 12 + length > png.size()) {
            ADD_FAILURE() << "chunk at " << at << " runs past the end";
            return chunks;
        }
        // The CRC covers the type and the data but not the length field, hence the start at + 4
        // and the size length + 4.
        EXPECT_EQ(Crc32(png.data() + at + 4, length + 4), U32BE(png, at + 8 + length)) << "CRC of chunk at " << at;
        chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8),
                          std::vector<uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length)});
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size()) << "bytes after the last chunk";
    return chunks;
}

// Inflates a zlib stream made only of stored blocks.
std::vector<uint8_t> InflateStored(const std::vector<uint8_t>& z)
{
    std::vector<uint8_t> out;
    EXPECT_GE(z.size(), 6u);
    // The first two bytes, read as one big-endian number, must be a multiple of 31: 78 01 is 30721
    // = 31 * 991.
    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0) << "zlib header check";
    size_t at = 2;
    bool last = false;
    while (!last && at + 5 <= z.size()) {
        // Bit 0 marks the last block and the two bits above it give the type, 0 for stored.
        // Comparing all the remaining bits with 0 also requires the padding to be zero.
        last = z[at] & 1;
        EXPECT_EQ(z[at] >> 1, 0) << "block type must be stored";
        // Deflate stores this length low byte first, unlike the numbers of PNG, and its complement
        // follows. The 21 bytes of the 2 x 3 picture give 0x0015 and 0xFFEA.
        const size_t n = z[at + 1] | z[at + 2] << 8;
        EXPECT_EQ(n ^ 0xFFFF, size_t(z[at + 3] | z[at + 4] << 8));
        at += 5;
        if (at + n > z.size()) {
            ADD_FAILURE() << "stored block runs past the end";
            return out;
        }
        out.insert(out.end(), z.begin() + at, z.begin() + at + n);
        at += n;
    }
    EXPECT_TRUE(last);
    // Adler-32 over the unpacked bytes: a is their sum plus 1, b the sum of all values of a, both
    // modulo 65521. The stream ends with b in the high half and a in the low half, high byte
    // first.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : out) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(at + 4, z.size());
    if (at + 4 <= z.size()) {
        EXPECT_EQ(b << 16 | a, U32BE(z, at)) << "Adler-32";
    }
    return out;
}

std::vector<uint8_t> Pattern(int width, int height)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // The bytes start 0, 7, 14, 22, so swapped colour channels or a shifted row do not compare
    // equal.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 7 + i / 3);
    return rgb;
}

} // namespace

TEST(PngFile, DecodesBackToThePixels)
{
    // 2 x 3 fits one stored block; 200 x 120 needs two (72,120 bytes of rows).
    const struct {
        int width, height;
    } cases[] = {{2, 3}, {200, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const std::vector<uint8_t> rgb = Pattern(c.width, c.height);
        const std::vector<Chunk> chunks = ReadChunks(EncodePng(c.width, c.height, rgb));
        // Asserted because the chunks are indexed below. It also requires the pixels to be in a
        // single IDAT chunk.
        ASSERT_EQ(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].type, "IHDR");
        EXPECT_EQ(chunks[1].type, "IDAT");
        EXPECT_EQ(chunks[2].type, "IEND");
        ASSERT_EQ(chunks[0].data.size(), 13u);
        EXPECT_EQ(U32BE(chunks[0].data, 0), uint32_t(c.width));
        EXPECT_EQ(U32BE(chunks[0].data, 4), uint32_t(c.height));
        // The rest of IHDR: 8 bits per sample, colour type 2 (RGB), then compression, filter and
        // interlace methods, all 0.
        EXPECT_EQ(std::vector<uint8_t>(chunks[0].data.begin() + 8, chunks[0].data.end()),
                  (std::vector<uint8_t>{8, 2, 0, 0, 0}));

        const std::vector<uint8_t> raw = InflateStored(chunks[1].data);
        const size_t row = static_cast<size_t>(c.width) * 3;
        // Every row has one filter byte ahead of its pixels. At width 2 a row takes 7 bytes, so
        // row 1 has its filter at raw[7] and its pixels from raw[8].
        ASSERT_EQ(raw.size(), (row + 1) * c.height);
        for (int y = 0; y < c.height; ++y) {
            EXPECT_EQ(raw[y * (row + 1)], 0) << "filter of row " << y;
            EXPECT_TRUE(std::equal(rgb.begin() + y * row, rgb.begin() + (y + 1) * row, raw.begin() + y * (row + 1) + 1))
                << "pixels of row " << y;
        }
    }
}

TEST(PngFile, RefusesSizesThatDoNotFit)
{
    EXPECT_TRUE(EncodePng(0, 1, {}).empty());
    EXPECT_TRUE(EncodePng(1, -1, {}).empty());
    // A 2 x 2 picture needs exactly 12 bytes, so the sizes on either side must both be refused.
    EXPECT_TRUE(EncodePng(2, 2, std::vector<uint8_t>(11)).empty()) << "one byte short";
    EXPECT_TRUE(EncodePng(2, 2, std::vector<uint8_t>(13)).empty()) << "one byte over";
    // The buffer has the right size for 20000 x 1, so only the width can be the reason for the
    // refusal.
    EXPECT_TRUE(EncodePng(20000, 1, std::vector<uint8_t>(60000)).empty()) << "wider than any screen";
}
