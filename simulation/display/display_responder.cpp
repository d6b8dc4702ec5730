/*
 * Answers binary frames and ASCII text requests as a display would, from the image held in memory.
 * AnswerFrame tests the envelope, the check byte and the model's command set, then hands the
 * parameters to a handler; AnswerText does the same for text by its three command letters. Writes
 * change the image, so a later read returns the new password or words. A frame with a broken
 * envelope gets no answer, while other bad requests get a refusal.
 */
#include "simulation/display/display_responder.h"

#include "core/display_model.h"
#include "platform/byte_cursor.h"
#include "platform/byte_writer.h"
#include "simulation/display/number_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

std::vector<std::uint8_t> Accepted(std::uint8_t command)
{
    return BuildAnswerFrame(command, 0, 1, {});
}

// 00 and 80, 01 and 82, 02 and 86 are pairs that share a handler; the model code decides which
// half of each pair is accepted.
bool IsBasicOnly(std::uint8_t command)
{
    return command == 0x00 || command == 0x01 || command == 0x02;
}

bool IsExtendedOnly(std::uint8_t command)
{
    return command == 0x80 || command == 0x82 || command == 0x86;
}

// The bytes of a password write other than the date, key and value, as the
// two command forms lay them out.
struct PasswordWriteForm {
    // Length of the whole frame, check byte included.
    std::size_t size;
    std::vector<std::uint8_t> head; // from offset 0
    std::size_t zeroEnd;            // zeros from head's end up to here
    std::vector<std::uint8_t> middle;
    std::size_t dateLength;
};

// Resulting offsets: head 0-15, zeros 16-32, middle 33-37, date 38-42, tail 43-45, key 46, value
// 47-54, check 55.
const PasswordWriteForm BASIC_PASSWORD_WRITE{
    56,
    {0x7E, 0x01, 0x00, 0x33, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x2A, 0x00, 0xEE, 0x00},
    33,
    {0x15, 0x00, 0xEE, 0x00, 0x00},
    5};
// Resulting offsets: head 0-27, zeros 28-50, middle 51-55, date 56-61, tail 62-64, key 65, value
// 66-73, check 74.
const PasswordWriteForm EXTENDED_PASSWORD_WRITE{
    75,
    {0x7E, 0x01, 0x00, 0x46, 0x80, 0x00, 0x01, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00,
     0x3B, 0x01, 0x00, 0x00, 0x00, 0xEE, 0x00, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00},
    51,
    {0x16, 0x00, 0xEE, 0x00, 0x00},
    6};
const std::uint8_t PASSWORD_WRITE_TAIL[] = {0x04, 0x16, 0x00};

// Years since 1995, month 0-11, day, hour, minute and maybe second.
bool IsPlausibleDate(const std::uint8_t* date, std::size_t length)
{
    // Any year byte passes, and the day is not compared with the month. date[5] is read only when
    // the form has a sixth byte.
    return date[1] <= 11 && date[2] >= 1 && date[2] <= 31 && date[3] <= 23 && date[4] <= 59
           && (length < 6 || date[5] <= 59);
}

// Does not test the text's length, so callers do that first. *value is set only on success.
bool AllDigits(const std::string& text, std::size_t offset, std::size_t length, unsigned* value)
{
    unsigned result = 0;
    for (std::size_t i = offset; i < offset + length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        result = result * 10 + static_cast<unsigned>(text[i] - '0');
    }
    *value = result;
    return true;
}

// The body's last two characters must be the check of everything before.
bool HasGoodCheck(const std::string& body)
{
    // Needs at least two characters; the callers have tested the size by then.
    return body.compare(body.size() - 2, 2, TextCheck(body.substr(0, body.size() - 2))) == 0;
}

std::string WordsReply(const std::string& head, const std::map<unsigned, std::uint16_t>& area, unsigned address,
                       unsigned count)
{
    std::string reply = head;
    for (unsigned i = 0; i < count; ++i) {
        // An absent word reads as 0000: with 0x12AB at address 5 and nothing at 6, two words from
        // 5 give "12AB0000".
        const auto it = area.find(address + i);
        char word[8];
        std::snprintf(word, sizeof word, "%04X", it == area.end() ? 0u : static_cast<unsigned>(it->second));
        reply += word;
    }
    return reply + TextCheck(reply);
}

} // namespace

// The check covers all six characters before it: code 1 gives "!01E01" and then "64". The buffer
// has room for a two-digit code.
std::string TextRefusal(int code)
{
    char text[8];
    std::snprintf(text, sizeof text, "!01E%02d", code);
    return text + TextCheck(text);
}

std::uint8_t FrameCheck(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value ^= data[i];
    return value;
}

// Eight bytes come before the data and one check byte after it. The length field counts command,
// status, block and data: without data it is 4 and the frame has 9 bytes.
std::vector<std::uint8_t> BuildAnswerFrame(std::uint8_t command, std::uint8_t status, std::uint16_t block,
                                           const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> frame(8 + data.size() + 1);
    CByteWriter out(frame.data(), frame.size());
    out.U8(0x7E);
    out.U8(0x01);
    out.U16BE(static_cast<std::uint16_t>(4 + data.size()));
    out.U8(command);
    out.U8(status);
    out.U16BE(block);
    out.Bytes(data.data(), data.size());
    // Goes last, as it covers each byte before it, the marker included.
    out.U8(FrameCheck(frame.data(), frame.size() - 1));
    return frame;
}

std::uint16_t RequestBlock(const std::uint8_t* request)
{
    // The block number follows the marker, length and command; a request has no status byte.
    CByteCursor in(request + 5, 2);
    return in.U16BE();
}

std::string TextCheck(const std::string& characters)
{
    std::uint8_t value = 0;
    for (const char c : characters)
        value ^= static_cast<std::uint8_t>(c);
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::optional<std::vector<std::uint8_t>> CDisplayResponder::AnswerFrame(const std::uint8_t* request, std::size_t size)
{
    if (size < 8 || request[0] != 0x7E || request[1] != 0x01)
        return std::nullopt;
    CByteCursor head(request + 2, size - 2);
    const std::size_t length = head.U16BE();
    // The length counts command, block and parameters, hence at least 3. Marker, length field and
    // check add the other 5 bytes.
    if (length < 3 || size != length + 5)
        return std::nullopt;
    const std::uint8_t command = head.U8();
    const std::uint16_t block = head.U16BE();
    // Counted before the check byte is tested, so damaged and refused requests count as well.
    ++m_commandCounts[command];
    if (FrameCheck(request, size - 1) != request[size - 1])
        return BuildAnswerFrame(command, STATUS_BAD_CHECK, block, {});

    const bool extended = UsesExtendedCommandSet(m_image.modelCode) != 0;
    if ((IsBasicOnly(command) && extended) || (IsExtendedOnly(command) && !extended))
        return BuildAnswerFrame(command, STATUS_UNKNOWN_COMMAND, block, {});
    const std::uint8_t* params = request + 7;
    // Leaves out the seven bytes before the parameters and the check byte after them.
    const std::size_t paramCount = size - 8;
    switch (command) {
    case 0x12:
        // A break from this switch leads to the refusal at its end.
        if (paramCount != 0 || block != 1)
            break;
        {
            std::vector<std::uint8_t> info = {m_image.modelCode};
            info.insert(info.end(), std::begin(m_image.infoTail), std::end(m_image.infoTail));
            return BuildAnswerFrame(command, 0, 1, info);
        }
    case 0x10:
        if (paramCount == 1 && params[0] <= 1 && block == 1)
            return Accepted(command);
        break;
    case 0x20:
        if (paramCount == 0 && block == 1)
            return Accepted(command);
        break;
    case 0x01:
    case 0x82:
        // Block numbers other than 1 are allowed here, because the block selects the piece of the
        // file.
        return AnswerUpload(command, block, params, paramCount);
    case 0x00:
    case 0x80:
        // Takes the whole frame, since the fixed head it compares includes the command and block.
        return AnswerPasswordWrite(request, size);
    case 0x02:
    case 0x86:
        if (block != 1)
            break;
        return AnswerFileCommand(command, params, paramCount);
    case 0x14:
        if (block != 1)
            break;
        return AnswerEntry(params, paramCount);
    default:
        return BuildAnswerFrame(command, STATUS_UNKNOWN_COMMAND, block, {});
    }
    return BuildAnswerFrame(command, STATUS_REFUSED, block, {});
}

std::vector<std::uint8_t> CDisplayResponder::AnswerUpload(std::uint8_t command, std::uint16_t block,
                                                         const std::uint8_t* params, std::size_t size)
{
    CByteCursor cursor(params, size);
    std::uint8_t type = 0;
    std::uint16_t number = 0;
    std::uint8_t sub = 0;
    bool wellFormed;
    // The basic form has a variable length: the type decides whether a number and a sub-number
    // follow, and 00 01 closes it.
    if (command == 0x01) {
        type = cursor.U8();
        if (type == 0 || type == 2 || type == 3)
            number = cursor.U16BE();
        if (type == 0)
            sub = cursor.U8();
        wellFormed = cursor.U8() == 0x00 && cursor.U8() == 0x01 && cursor.AtEnd();
    } else {
        // The extended form has six bytes for each type; only the places of number, sub-number and
        // zeros differ. A read skipped by && does no harm, as the request is then already refused.
        const std::uint8_t mode = cursor.U8();
        type = cursor.U8();
        const std::uint8_t b0 = cursor.U8();
        if (type == 0) {
            wellFormed = b0 == 0 && cursor.U8() == 0;
            number = cursor.U16BE();
        } else if (type == 0x20 || type == 0x21 || type == 0x40 || type == 6) {
            wellFormed = b0 == 0;
            number = cursor.U16BE();
            sub = cursor.U8();
        } else {
            wellFormed = b0 == 0 && cursor.U8() == 0 && cursor.U8() == 0 && cursor.U8() == 0;
        }
        // The condition groups as (type == 0 && (...)) ? 1 : 2, so mode 1 belongs to two numbers
        // of type 0.
        const std::uint8_t expectedMode = type == 0 && (number == 0xEE00 || number == 0xEE01) ? 1 : 2;
        wellFormed = wellFormed && cursor.AtEnd() && mode == expectedMode;
    }
    if (!wellFormed)
        return BuildAnswerFrame(command, STATUS_REFUSED, block, {});

    if (type == 0 && number == 0xEE00 && sub == 0 && block == 1) {
        // Key byte at frame offset 24 (basic) or 25 (extended), the value
        // bytes, each plus the key, after it.
        std::vector<std::uint8_t> data(command == 0x01 ? 16 : 17, 0);
        data.push_back(m_image.passwordKey);
        // The sum is cut to a byte: value B0 with key 5A is sent as 0A. AnswerPasswordWrite
        // reverses this by subtracting.
        for (int i = 0; i < 8; ++i)
            data.push_back(static_cast<std::uint8_t>((m_image.password >> (56 - 8 * i)) + m_image.passwordKey));
        return BuildAnswerFrame(command, 0, 1, data);
    }
    if (type != 4 || number != 0 || sub != 0)
        return BuildAnswerFrame(command, STATUS_REFUSED, block, {});

    // The first block starts with a header that is not part of the file:
    // the file's length in 4 bytes on the models with long device records
    // or of series 1, else in 2 bytes.
    const int model = m_image.modelCode;
    const std::size_t headerSize = IsSeries1Model(model) || UsesLongDeviceRecords(model) ? 4 : 2;
    std::vector<std::uint8_t> stream;
    const std::size_t fileSize = m_image.systemFile.size();
    // Most significant byte first: a length of 0x1234 in a 2-byte header gives 12 34.
    for (std::size_t i = headerSize; i > 0; --i)
        stream.push_back(static_cast<std::uint8_t>(fileSize >> (8 * (i - 1))));
    stream.insert(stream.end(), m_image.systemFile.begin(), m_image.systemFile.end());
    const std::size_t blockSize = m_image.blockSize;
    // Rounds up, header included: a 2998-byte file with a 2-byte header and blocks of 1024 needs 3
    // blocks.
    const std::size_t blockCount = std::max<std::size_t>(1, (stream.size() + blockSize - 1) / blockSize);
    if (blockCount > 0xFFFF || block == 0 || block > blockCount)
        return BuildAnswerFrame(command, STATUS_REFUSED, block, {});

    // Block 1 carries the start and names the block count; the display then
    // counts down: block k carries piece N - k + 1 and names block k - 1.
    const std::size_t piece = block == 1 ? 0 : blockCount - block + 1;
    const std::uint16_t next = static_cast<std::uint16_t>(block == 1 ? blockCount : block - 1u);
    const std::size_t start = std::min(piece * blockSize, stream.size());
    // The last piece may be shorter than a block.
    const std::size_t end = std::min(start + blockSize, stream.size());
    return BuildAnswerFrame(command, 0, next, std::vector<std::uint8_t>(stream.begin() + start, stream.begin() + end));
}

std::vector<std::uint8_t> CDisplayResponder::AnswerPasswordWrite(const std::uint8_t* request, std::size_t size)
{
    const std::uint8_t command = request[4];
    const PasswordWriteForm& form = command == 0x00 ? BASIC_PASSWORD_WRITE : EXTENDED_PASSWORD_WRITE;
    const std::uint16_t block = RequestBlock(request);
    // The size test comes first, since the comparisons below read at fixed offsets without further
    // tests.
    if (size != form.size || !std::equal(form.head.begin(), form.head.end(), request))
        return BuildAnswerFrame(command, STATUS_REFUSED, block, {});
    const std::uint8_t* p = request + form.head.size();
    const std::uint8_t* zeroEnd = request + form.zeroEnd;
    if (std::any_of(p, zeroEnd, [](std::uint8_t b) { return b != 0; })
        || !std::equal(form.middle.begin(), form.middle.end(), zeroEnd))
        return BuildAnswerFrame(command, STATUS_REFUSED, block, {});
    const std::uint8_t* date = zeroEnd + form.middle.size();
    const std::uint8_t* tail = date + form.dateLength;
    // The date has to be plausible but is not stored.
    if (!IsPlausibleDate(date, form.dateLength) || !std::equal(std::begin(PASSWORD_WRITE_TAIL), std::end(PASSWORD_WRITE_TAIL), tail))
        return BuildAnswerFrame(command, STATUS_REFUSED, block, {});
    const std::uint8_t key = tail[3];
    std::uint64_t value = 0;
    // Subtracts modulo 256: 0A with key 5A gives B0. The image keeps the plain value and its own
    // passwordKey, which the upload adds again.
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(tail[4 + i] - key);
    m_image.password = value;
    return Accepted(command);
}

// Tests the form of the parameters and acknowledges; the image stays as it is.
std::vector<std::uint8_t> CDisplayResponder::AnswerFileCommand(std::uint8_t command, const std::uint8_t* params,
                                                              std::size_t size)
{
    CByteCursor cursor(params, size);
    bool wellFormed;
    if (command == 0x02) {
        const std::uint8_t kind = cursor.U8();
        if (kind == 0) {
            cursor.U16BE();
            cursor.U8();
        }
        wellFormed = cursor.AtEnd();
    } else {
        const std::uint8_t mode = cursor.U8();
        const std::uint8_t kind = cursor.U8();
        const bool zeros = cursor.U8() == 0 && cursor.U8() == 0;
        const std::uint16_t number = cursor.U16BE();
        const std::uint8_t expectedMode = kind == 0 && (number == 0xEE00 || number == 0xEE01) ? 1 : 2;
        wellFormed = zeros && cursor.AtEnd() && mode == expectedMode;
    }
    return wellFormed ? Accepted(command) : BuildAnswerFrame(command, STATUS_REFUSED, 1, {});
}

std::vector<std::uint8_t> CDisplayResponder::AnswerEntry(const std::uint8_t* params, std::size_t size)
{
    CByteCursor cursor(params, size);
    const std::uint8_t kind = cursor.U8();
    std::uint16_t position = 0;
    std::uint8_t sub = 0;
    if (kind == 0 || kind == 2 || kind == 3)
        position = cursor.U16BE();
    if (kind == 0)
        sub = cursor.U8();
    if (!cursor.AtEnd())
        return BuildAnswerFrame(0x14, STATUS_REFUSED, 1, {});

    // Entries of the kind in list order; sub-positions count for kind 0 only.
    auto key = [kind](const DisplayEntry& e) { return (e.position << 8) | (kind == 0 ? e.subPosition : 0); };
    // Position and sub-position form one number: position 3, sub 2 gives 770. Asking for position
    // 2, sub 0 gives 512; with entries at 256 and 770 nothing matches and 770 is named as next.
    // The search stops at the first larger key, so entries of a kind have to be listed in
    // ascending order to be found.
    const int wanted = (position << 8) | sub;
    const DisplayEntry* found = nullptr;
    const DisplayEntry* next = nullptr;
    for (const DisplayEntry& entry : m_image.entries) {
        if (entry.kind != kind)
            continue;
        if (found) {
            next = &entry;
            break;
        }
        if (key(entry) == wanted)
            found = &entry;
        else if (key(entry) > wanted) {
            next = &entry;
            break;
        }
    }
    std::vector<std::uint8_t> data;
    if (found) {
        data.push_back(1);
        data.insert(data.end(), std::begin(found->bytes), std::end(found->bytes));
        // The count covers the charset byte as well as the name.
        data.push_back(static_cast<std::uint8_t>(found->name.size() + 1));
        data.push_back(found->charset);
        data.insert(data.end(), found->name.begin(), found->name.end());
    } else {
        data.push_back(0);
    }
    // Position FFFF, sub-position FF: no further entry.
    data.push_back(next ? static_cast<std::uint8_t>(next->position >> 8) : 0xFF);
    data.push_back(next ? static_cast<std::uint8_t>(next->position) : 0xFF);
    data.push_back(next ? next->subPosition : 0xFF);
    return BuildAnswerFrame(0x14, 0, 1, data);
}

std::string CDisplayResponder::AnswerText(const std::string& request)
{
    // Malformed requests are counted too.
    ++m_textCount;
    // Three characters of station, three letters, two check digits and CR make the minimum of 9.
    if (request.size() < 9 || request.back() != '\r' || request.compare(0, 3, "?01") != 0)
        return TextRefusal(TEXT_ERROR_FORMAT);
    const std::string body = request.substr(0, request.size() - 1);
    const std::string head = body.substr(3, 3);
    if (head == "WMR")
        return AnswerWordRead(body);
    if (head == "WDR" || head == "WRR")
        return AnswerAreaRead(body);
    if (head == "WDW" || head == "WRW")
        return AnswerAreaWrite(body);
    return TextRefusal(TEXT_ERROR_FORMAT);
}

// ?01WMR, address in 5 digits, count in 4, check.
std::string CDisplayResponder::AnswerWordRead(const std::string& body)
{
    unsigned address = 0, count = 0;
    // 17 is 6 + 5 + 4 + 2 characters. Format is tested before check and check before range, which
    // decides the error code when several apply.
    if (body.size() != 17 || !AllDigits(body, 6, 5, &address) || !AllDigits(body, 11, 4, &count))
        return TextRefusal(TEXT_ERROR_FORMAT);
    if (!HasGoodCheck(body))
        return TextRefusal(TEXT_ERROR_CHECK);
    // The reply has a 6-character head, four digits a word and two check digits. A range may end
    // exactly at the memory's end: address 99999 allows one word.
    if (count == 0 || 6 + 4 * count + 2 > MAX_TEXT_REPLY || address + count > WORD_MEMORY_SIZE)
        return TextRefusal(TEXT_ERROR_RANGE);
    return WordsReply("!01WMR", m_image.wordMemory, address, count);
}

// ?01WDR or ?01WRR, address and count in 4 digits each, check.
std::string CDisplayResponder::AnswerAreaRead(const std::string& body)
{
    unsigned address = 0, count = 0;
    if (body.size() != 16 || !AllDigits(body, 6, 4, &address) || !AllDigits(body, 10, 4, &count))
        return TextRefusal(TEXT_ERROR_FORMAT);
    if (!HasGoodCheck(body))
        return TextRefusal(TEXT_ERROR_CHECK);
    if (count == 0 || 6 + 4 * count + 2 > MAX_TEXT_REPLY || address + count > INTERNAL_AREA_SIZE)
        return TextRefusal(TEXT_ERROR_RANGE);
    // body[4] is the second command letter, D or R.
    const auto& area = body[4] == 'D' ? m_image.areaWD : m_image.areaWR;
    return WordsReply("!01" + body.substr(3, 3), area, address, count);
}

// ?01WDW or ?01WRW, address and count in 4 digits each, the words in 4 hex
// digits each, check. The reply is the head and its check.
std::string CDisplayResponder::AnswerAreaWrite(const std::string& body)
{
    unsigned address = 0, count = 0;
    // The minimum size lets the count be read; the exact size can be tested only once it is known.
    if (body.size() < 16 || !AllDigits(body, 6, 4, &address) || !AllDigits(body, 10, 4, &count)
        || body.size() != 16 + 4 * static_cast<std::size_t>(count))
        return TextRefusal(TEXT_ERROR_FORMAT);
    // The data words start after the 6-character head and two 4-digit fields.
    for (std::size_t i = 14; i < body.size() - 2; ++i)
        if (HexDigitValue(body[i]) < 0)
            return TextRefusal(TEXT_ERROR_FORMAT);
    if (!HasGoodCheck(body))
        return TextRefusal(TEXT_ERROR_CHECK);
    // 17 + 4 * count is the length of the whole request with its CR.
    if (count == 0 || 17 + 4 * count + 1 > MAX_TEXT_REPLY || address + count > INTERNAL_AREA_SIZE)
        return TextRefusal(TEXT_ERROR_RANGE);
    auto& area = body[4] == 'D' ? m_image.areaWD : m_image.areaWR;
    // Storing starts after the last test, so a refused request leaves the area unchanged.
    for (unsigned j = 0; j < count; ++j) {
        unsigned word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = word * 16 + static_cast<unsigned>(HexDigitValue(body[14 + 4 * j + k]));
        area[address + j] = static_cast<std::uint16_t>(word);
    }
    const std::string head = "!01" + body.substr(3, 3);
    return head + TextCheck(head);
}
