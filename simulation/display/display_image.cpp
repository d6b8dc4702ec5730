/*
 * Converts a display image to and from its line-based text form, in memory or in a file.
 * ParseDisplayImage strips comments, splits each line into tokens, demands the head statement
 * first and passes the others to ParseStatement, which writes straight into the image. A refused
 * text therefore leaves the image partly filled. FormatDisplayImage writes the statements in a
 * fixed order that the parser reads back.
 */
#include "simulation/display/display_image.h"

#include "simulation/display/number_text.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Grammar, one statement a line; '#' starts a comment, blank lines are
// skipped; numbers are decimal or 0x-prefixed hexadecimal:
//   zd-display-image 1            first statement, format version 1
//   model N                       display model code
//   info HEX...                   up to 12 bytes after the model code
//   block-size N                  file bytes per upload block, 1..16000
//   file HEX...                   system file bytes, appended in order
//   wm ADDRESS WORD...            word memory from ADDRESS on (WORD: hex)
//   wd ADDRESS WORD...            internal memory area WD
//   wr ADDRESS WORD...            internal memory area WR
//   password HEX16                the password record's 8-byte value
//   password-key N                key byte of the password record answer
//   entry KIND POS SUB HEX10 CHARSET NAMEHEX|-
// A line that breaks the grammar refuses the whole image.

namespace {

// A token of hex digit pairs appended as bytes.
bool AppendHexBytes(const std::string& token, std::vector<std::uint8_t>* out)
{
    // The even length lets the loop read token[i + 1] without a further test. Bytes appended
    // before a bad digit stay in the output, so callers have to drop it on failure.
    if (token.empty() || token.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < token.size(); i += 2) {
        const int high = HexDigitValue(token[i]);
        const int low = HexDigitValue(token[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out->push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return true;
}

bool ParseWord(const std::string& token, std::uint16_t* word)
{
    // Four digits at most keep the value within 16 bits.
    if (token.empty() || token.size() > 4)
        return false;
    unsigned value = 0;
    for (const char c : token) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    *word = static_cast<std::uint16_t>(value);
    return true;
}

bool ParseWords(const std::vector<std::string>& tokens, unsigned areaSize, std::map<unsigned, std::uint16_t>* area)
{
    unsigned long long address = 0;
    // At least one word has to follow the address.
    if (tokens.size() < 3 || !ParseNumberText(tokens[1], areaSize - 1, &address))
        return false;
    // Subtracting from the area size cannot wrap, since the address was limited to areaSize - 1.
    // With a size of 10000 and address 9998, two words fit and a third refuses the statement.
    if (tokens.size() - 2 > areaSize - address)
        return false;
    // A later statement for the same address replaces the earlier word.
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        std::uint16_t word = 0;
        if (!ParseWord(tokens[i], &word))
            return false;
        (*area)[static_cast<unsigned>(address + i - 2)] = word;
    }
    return true;
}

bool ParseEntry(const std::vector<std::string>& tokens, DisplayEntry* entry)
{
    unsigned long long kind = 0, position = 0, sub = 0, charset = 0;
    std::vector<std::uint8_t> bytes;
    // The keyword and six fields make seven tokens; the third field from the end has to give
    // exactly the five bytes copied below.
    if (tokens.size() != 7 || !ParseNumberText(tokens[1], 0xFF, &kind) || !ParseNumberText(tokens[2], 0xFFFF, &position)
        || !ParseNumberText(tokens[3], 0xFF, &sub) || !AppendHexBytes(tokens[4], &bytes) || bytes.size() != 5
        || !ParseNumberText(tokens[5], 0xFF, &charset))
        return false;
    entry->kind = static_cast<std::uint8_t>(kind);
    entry->position = static_cast<std::uint16_t>(position);
    entry->subPosition = static_cast<std::uint8_t>(sub);
    for (int i = 0; i < 5; ++i)
        entry->bytes[i] = bytes[i];
    entry->charset = static_cast<std::uint8_t>(charset);
    // An empty name is written as "-", because splitting at blanks would lose an empty token.
    if (tokens[6] != "-" && !AppendHexBytes(tokens[6], &entry->name))
        return false;
    // The answer carries the name length plus one in a byte.
    return entry->name.size() <= 254;
}

bool ParseStatement(const std::vector<std::string>& tokens, DisplayImage* image)
{
    // The caller skips lines without tokens, so tokens[0] exists.
    const std::string& keyword = tokens[0];
    unsigned long long value = 0;
    if (keyword == "model") {
        if (tokens.size() != 2 || !ParseNumberText(tokens[1], 0xFF, &value))
            return false;
        image->modelCode = static_cast<std::uint8_t>(value);
        return true;
    }
    if (keyword == "info") {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 1; i < tokens.size(); ++i)
            if (!AppendHexBytes(tokens[i], &bytes))
                return false;
        // Fewer bytes than the field holds are accepted; the rest of infoTail keeps its earlier
        // content.
        if (bytes.size() > sizeof image->infoTail)
            return false;
        std::copy(bytes.begin(), bytes.end(), image->infoTail);
        return true;
    }
    if (keyword == "block-size") {
        // Zero is refused because the responder divides by the block size.
        if (tokens.size() != 2 || !ParseNumberText(tokens[1], MAX_BLOCK_SIZE, &value) || value == 0)
            return false;
        image->blockSize = static_cast<unsigned>(value);
        return true;
    }
    if (keyword == "file") {
        // Appends to what earlier "file" statements gave, so their order matters; most other
        // statements replace a value.
        for (std::size_t i = 1; i < tokens.size(); ++i)
            if (!AppendHexBytes(tokens[i], &image->systemFile))
                return false;
        return true;
    }
    if (keyword == "wm")
        return ParseWords(tokens, WORD_MEMORY_SIZE, &image->wordMemory);
    if (keyword == "wd")
        return ParseWords(tokens, INTERNAL_AREA_SIZE, &image->areaWD);
    if (keyword == "wr")
        return ParseWords(tokens, INTERNAL_AREA_SIZE, &image->areaWR);
    if (keyword == "password") {
        std::vector<std::uint8_t> bytes;
        if (tokens.size() != 2 || !AppendHexBytes(tokens[1], &bytes) || bytes.size() != 8)
            return false;
        image->password = 0;
        // The first byte becomes the most significant; FormatDisplayImage writes them back in that
        // order.
        for (const std::uint8_t byte : bytes)
            image->password = (image->password << 8) | byte;
        return true;
    }
    if (keyword == "password-key") {
        if (tokens.size() != 2 || !ParseNumberText(tokens[1], 0xFF, &value))
            return false;
        image->passwordKey = static_cast<std::uint8_t>(value);
        return true;
    }
    if (keyword == "entry") {
        DisplayEntry entry;
        if (!ParseEntry(tokens, &entry))
            return false;
        image->entries.push_back(std::move(entry));
        return true;
    }
    // Unknown keywords end here, and so does a second head statement.
    return false;
}

std::string Hex(const std::uint8_t* bytes, std::size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

void FormatWords(std::ostringstream& out, const char* keyword, const std::map<unsigned, std::uint16_t>& area)
{
    auto it = area.begin();
    while (it != area.end()) {
        out << keyword << ' ' << it->first;
        unsigned next = it->first;
        // A line ends at a gap in the addresses or after 16 words: words at 5, 6 and 9 give one
        // line from 5 and another from 9. The first pass takes at least one word, so the outer
        // loop moves on.
        for (int n = 0; it != area.end() && it->first == next && n < 16; ++it, ++next, ++n) {
            char word[8];
            std::snprintf(word, sizeof word, " %04X", it->second);
            out << word;
        }
        out << '\n';
    }
}

} // namespace

bool ParseDisplayImage(const std::string& text, DisplayImage* image, std::string* error)
{
    *image = DisplayImage();
    // The image was reset to its defaults above, so a statement left out of the text yields the
    // default value.
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool sawHead = false;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in an error matches the text.
        ++number;
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        // Extraction splits at any white space, a carriage return included, so CR LF line ends
        // need no handling of their own.
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string token; words >> token;)
            tokens.push_back(token);
        if (tokens.empty())
            continue;
        // Comments and blank lines may come before the head, but no other statement.
        const bool ok = sawHead ? ParseStatement(tokens, image)
                                : tokens.size() == 2 && tokens[0] == "zd-display-image" && tokens[1] == "1";
        if (!ok) {
            *error = "line " + std::to_string(number) + ": " + (sawHead ? "bad statement" : "not a display image");
            return false;
        }
        sawHead = true;
    }
    if (!sawHead) {
        *error = "empty display image";
        return false;
    }
    return true;
}

std::string FormatDisplayImage(const DisplayImage& image)
{
    std::ostringstream out;
    out << "zd-display-image 1\n";
    out << "model 0x" << Hex(&image.modelCode, 1) << '\n';
    out << "info " << Hex(image.infoTail, sizeof image.infoTail) << '\n';
    out << "block-size " << image.blockSize << '\n';
    // 32 bytes a line: a file of 70 bytes gives lines of 32, 32 and 6. An empty file gives none.
    for (std::size_t i = 0; i < image.systemFile.size(); i += 32) {
        const std::size_t n = image.systemFile.size() - i < 32 ? image.systemFile.size() - i : 32;
        out << "file " << Hex(image.systemFile.data() + i, n) << '\n';
    }
    FormatWords(out, "wm", image.wordMemory);
    FormatWords(out, "wd", image.areaWD);
    FormatWords(out, "wr", image.areaWR);
    std::uint8_t password[8];
    for (int i = 0; i < 8; ++i)
        password[i] = static_cast<std::uint8_t>(image.password >> (56 - 8 * i));
    out << "password " << Hex(password, 8) << '\n';
    // Without the cast the stream would print the byte as a character.
    out << "password-key " << static_cast<unsigned>(image.passwordKey) << '\n';
    for (const DisplayEntry& entry : image.entries) {
        out << "entry " << static_cast<unsigned>(entry.kind) << ' ' << entry.position << ' '
            << static_cast<unsigned>(entry.subPosition) << ' ' << Hex(entry.bytes, 5) << ' '
            << static_cast<unsigned>(entry.charset) << ' '
            << (entry.name.empty() ? std::string("-") : Hex(entry.name.data(), entry.name.size())) << '\n';
    }
    return out.str();
}

bool LoadDisplayImageFile(const std::string& path, DisplayImage* image, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    // An empty file sets the fail state of `text` but leaves its string empty, so the parser
    // reports an empty image.
    text << file.rdbuf();
    return ParseDisplayImage(text.str(), image, error);
}

bool SaveDisplayImageFile(const std::string& path, const DisplayImage& image)
{
    // Opening empties an existing file before the new text is written.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << FormatDisplayImage(image);
    // Flushing first brings out a late write error; a failed open also ends as false here.
    return static_cast<bool>(file.flush());
}
