// ASCII text commands for display memory.
//
// Request: "?01", command letters, the address and the count as fixed-width
// decimal fields, optional data words as four upper-case hex digits each,
// the XOR of all characters before it as two upper-case hex digits, CR.
// Reply: a six-character head that echoes the request's station and
// command letters, four hex digits per word, then the XOR of everything
// before it as two upper-case hex digits; any other check text (lower-case
// too) fails. A display that refuses a request answers with its error code
// in place of the command letters and a valid check, so a reply whose head
// does not echo the request fails as well.
#pragma once

#include <cstddef>
#include <string>

#include "platform/wintypes.h"

constexpr int TEXT_REPLY_SIZE = 2048;
constexpr int TEXT_REPLY_HEAD = 6;
// The most words whose read reply fits the reply buffer.
constexpr int TEXT_MAX_READ_WORDS = (TEXT_REPLY_SIZE - TEXT_REPLY_HEAD - 2) / 4;

// Appends the two upper-case hex digits of the XOR of text[0..n).
void AppendTextCheck(std::string& text, size_t n);

// Builds a complete request ending in CR. The address and the count are
// written with exactly addressDigits and countDigits decimal digits; false
// (and nothing built) when either is negative or too wide for its field, so
// a value is never cut into another address. words (count of them) follow
// the count field when not null.
bool BuildTextRequest(std::string& request, const char* letters, long address, int addressDigits,
                      long count, int countDigits, const WORD* words);

// True when reply[dataLength..dataLength+2) are the check digits of
// reply[0..dataLength) and they lie inside the reply's size.
bool TextReplyCheckPasses(const char* reply, size_t replySize, size_t dataLength);

// Sends a request built by BuildTextRequest and takes its reply into
// reply[0..replySize): the library's code when it fails, 1 when the reply's
// head does not echo the request's station and command letters, else 0.
int ExchangeTextRequest(const std::string& request, char* reply, size_t replySize);

// Checks a reply of `count` words and reads them: 0, or 1 when the check
// characters differ or a word is not four hex digits (nothing is stored
// then).
int ParseTextWordReply(const char* reply, size_t replySize, int count, WORD* words);

// Reads `count` words of the display's word memory from word address
// `address`: 0, 1 (reply failed its check), -300 (address or count does not
// fit the request) or the library's code. The device code is not used.
int ReadWordsByTextCommand(BYTE deviceCode, int address, WORD count, short* words);
