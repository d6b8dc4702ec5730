/*
 * Plays the display's side of the link in memory and builds each answer from public fields that a
 * test fills in beforehand. Frame and text requests are counted first, then logged, then either
 * failed as configured or answered with a computed check value. The fault settings are compared
 * with those running counts, so one object carries its history across a whole session.
 */
#include "fake_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTimeout = -10012;

BYTE Xor(const BYTE* data, size_t n)
{
    BYTE x = 0;
    for (size_t i = 0; i < n; ++i)
        x ^= data[i];
    return x;
}

}  // namespace

int FakeDisplay::framesOf(BYTE command) const
{
    // Looks up without inserting, so a command never sent gives 0. Frames that were answered with
    // a fault are counted too.
    auto it = m_frameCounts.find(command);
    return it == m_frameCounts.end() ? 0 : it->second;
}

int FakeDisplay::textCommands() const
{
    return m_texts;
}

void FakeDisplay::PutSamplingHeader(long address, const char* magic, WORD setting, WORD count, WORD newest)
{
    // Packs two characters per word, high byte first, so "tr" becomes 0x7472. The magic must
    // supply eight characters; the BYTE casts stop a negative char from spreading its sign bits.
    for (int i = 0; i < 4; ++i)
        words[address + i] = static_cast<WORD>((static_cast<BYTE>(magic[2 * i]) << 8) | static_cast<BYTE>(magic[2 * i + 1]));
    words[address + 4] = setting;
    words[address + 5] = 0;
    words[address + 6] = count;
    words[address + 7] = newest;
}

int FakeDisplay::RegisterApplication(CommContext*, const wchar_t*)
{
    log.push_back("register");
    return registerResult;
}

int FakeDisplay::Open(OwnerWindow, CommContext*)
{
    log.push_back("open");
    return openResult;
}

int FakeDisplay::BeginAccess(CommContext*)
{
    log.push_back("begin");
    // The counter advances on success and failure alike, so just one access fails. The default of
    // -1 matches none.
    return m_accesses++ == beginAccessFailAt ? beginAccessResult : 0;
}

int FakeDisplay::EndAccess(CommContext*)
{
    log.push_back("end-access");
    return 0;
}

int FakeDisplay::Close(CommContext*)
{
    log.push_back("close");
    return 0;
}

int FakeDisplay::GetErrorText(int code, char* text, int size)
{
    std::snprintf(text, size, "LIB%d", code);
    return 0;
}

int FakeDisplay::ExchangeFrame(CommContext*, const BYTE* request, int length, BYTE* answer, short* answerLength)
{
    if (length < 8)
        return -1;
    const BYTE command = request[4];
    const int block = (request[5] << 8) | request[6];
    // Holds the number of earlier frames with this command: with faultAfter = 2, the third is the
    // first to fail.
    const int seen = m_frameCounts[command]++;
    char entry[32];
    std::snprintf(entry, sizeof(entry), "frame %02X %d", command, block);
    log.push_back(entry);

    std::vector<BYTE> data;
    int nextBlock = 1;
    BYTE status = 0;
    if (command == faultCommand && seen >= faultAfter) {
        if (faultTimeout)
            return kTimeout;
        // Unlike a timeout, a status fault still goes on to build a complete answer, data
        // included.
        status = faultStatus;
    }
    if (command == 0x12) {
        data = {modelCode, 1, 2, 0, 3, 4, 0, 5, 6, 0, 7, 8, 9};
    } else if (command == 0x01 || command == 0x82) {
        // Rounds up, and an empty file still counts as one block, so the head is sent.
        const size_t blocks = systemFile.empty() ? 1 : (systemFile.size() + blockSize - 1) / blockSize;
        size_t part;
        if (block == 1) {
            // The first answer carries the upload head and names the count.
            data.assign(uploadHeaderSize, 0xEE);
            part = 0;
            nextBlock = blocks >= 2 ? static_cast<int>(blocks) : 0;
        } else {
            // Block numbers run down while the file offset runs up. With 250 bytes in blocks of
            // 100, block 1 gives bytes 0-99 and names 3, block 3 gives 100-199 and names 2, and
            // block 2 gives 200-249 and names 1.
            part = blocks - block + 1;
            nextBlock = block - 1;
        }
        const size_t from = part * blockSize;
        if (from < systemFile.size()) {
            const size_t to = std::min(systemFile.size(), from + blockSize);
            data.insert(data.end(), systemFile.begin() + from, systemFile.begin() + to);
        }
    }
    std::vector<BYTE> frame = {0x7E, 0x01, 0, 0, command, status, static_cast<BYTE>(nextBlock >> 8),
                               static_cast<BYTE>(nextBlock)};
    frame.insert(frame.end(), data.begin(), data.end());
    // The length leaves out the first four bytes and the check byte, which is appended later; an
    // answer without data declares 4.
    const size_t declared = frame.size() - 4;
    frame[2] = static_cast<BYTE>(declared >> 8);
    frame[3] = static_cast<BYTE>(declared);
    frame.push_back(Xor(frame.data(), frame.size()));
    // On entry answerLength is the room in the buffer; on success it becomes the frame's length.
    if (static_cast<int>(frame.size()) > *answerLength)
        return -2;
    std::memcpy(answer, frame.data(), frame.size());
    *answerLength = static_cast<short>(frame.size());
    return 0;
}

int FakeDisplay::ExchangeText(CommContext*, int, const char* request, char* reply, int size)
{
    // Counted before the request is checked, so a malformed one also uses up an index for
    // textFaultAt, though it isn't logged.
    const int index = m_texts++;
    if (std::strncmp(request, "?01WMR", 6) != 0 || std::strlen(request) < 18)
        return -1;
    const long address = std::strtol(std::string(request + 6, 5).c_str(), nullptr, 10);
    const int count = std::atoi(std::string(request + 11, 4).c_str());
    char entry[40];
    std::snprintf(entry, sizeof(entry), "text %ld %d", address, count);
    log.push_back(entry);
    if (index == textFaultAt && textFaultTimeout)
        return kTimeout;

    std::string text = "!01WMR";
    for (int i = 0; i < count; ++i) {
        char hex[8];
        auto it = words.find(address + i);
        std::snprintf(hex, sizeof(hex), "%04X", it == words.end() ? 0 : it->second);
        text += hex;
    }
    BYTE x = Xor(reinterpret_cast<const BYTE*>(text.data()), text.size());
    // Flipping bits after the sum is taken guarantees a mismatch while the words stay intact.
    if (index == textFaultAt)
        x ^= 0x5A;
    char check[4];
    std::snprintf(check, sizeof(check), "%02X", x);
    text += check;
    // Equality is refused as well, because the terminating null needs a byte.
    if (static_cast<int>(text.size()) >= size)
        return -2;
    std::memcpy(reply, text.c_str(), text.size() + 1);
    return 0;
}
