// Binary frames to and from the display: building, checking answers, and the
// exchange with its retry, busy, resume and cancel policy. Three layers
// carry a frame: ExchangeFrameWithRetries (the policy) calls
// ExchangeFrameOnce (one checked attempt), which calls the library's
// ICommLibrary::ExchangeRawFrame (the frame out, the answer back, unchecked).
//
// Request: 7E 01, length L (big-endian, bytes from offset 4 up to the check
// byte), command, block number (big-endian), parameters, check byte (XOR of
// everything before it).
// Answer: offset 2-3 length, 4 echoed command, 5 status, 6-7 block number,
// data from offset 8, last byte the XOR of all bytes before it.
#pragma once

#include <cstddef>

#include "platform/wintypes.h"
#include "shell/check_byte.h"
#include "shell/comm_error.h"

// Head, length, echo, status, block number and check byte.
constexpr int FRAME_ANSWER_MIN = 9;
// Offset of the first data byte of an answer.
constexpr int FRAME_ANSWER_DATA = 8;
// The smallest declared length: echo, status and block number.
constexpr int FRAME_DECLARED_MIN = 4;
// Resume requests one exchange follows before a status 96 counts as final.
constexpr int FRAME_MAX_RESUMES = 3;

constexpr BYTE CMD_READ_DISPLAY_INFO = 0x12;
constexpr BYTE CMD_RESUME_SESSION = 0x10;
constexpr BYTE CMD_END_SESSION = 0x20;

// Builds a request frame with block number `block` and the check byte into
// out[capacity]; returns its length, or 0 when it does not fit.
int BuildFrame(BYTE* out, int capacity, BYTE command, WORD block, const BYTE* parameters,
               int parameterCount);

// The status and check part of one attempt: 0, -200 (detail = status) or -300.
int CheckFrameAnswer(const BYTE* answer, int n, BYTE expectedCommand, int expectedBlock, int* detail);
// One attempt without retry and without busy state. answerLength holds the
// answer buffer's size on entry and the answer's length on return.
int ExchangeFrameOnce(const BYTE* request, int requestLength, BYTE* answer, short* answerLength,
                      BYTE expectedCommand, int expectedBlock, int* detail);

enum RetryDecision {
    RETRY_DONE = 0,       // success, nothing to do
    RETRY_NOW = 1,        // the wait before the next attempt has passed
    RETRY_GIVE_UP = 2,
    RETRY_CANCELLED = 3,
    RETRY_RESUME = 4,
};
// The retry policy for the outcome of attempt i (0-based): classifies it,
// updates the busy state (busy_state.h), and waits as the outcome asks.
// resumeAllowed false makes a status 96 final.
RetryDecision DecideRetry(int result, int status, int i, bool resumeAllowed);

// The exchange every command of the programs goes through: attempts with
// ExchangeFrameOnce under the full policy of DecideRetry (retries, busy
// waits, resume, cancel). The caller presets *answerLength with its answer
// buffer's size. expectedBlock 0 accepts any block number.
int ExchangeFrameWithRetries(const BYTE* request, int requestLength, BYTE* answer, short* answerLength,
                             BYTE expectedCommand, int expectedBlock, int* detail);

// Declared data of a checked answer: the bytes from offset 8 that its
// length counts.
int FrameAnswerDataLength(const BYTE* answer);
// Block number of a checked answer.
int FrameAnswerBlock(const BYTE* answer);

// Pumps the thread's messages until `milliseconds` have passed: 0, or
// -900 when the user cancelled (the cancel flag is consumed).
int WaitPumpingMessages(int milliseconds);
