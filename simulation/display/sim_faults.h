// Faults the simulated display can be told to make, and their effect on an
// answer. A fault is written as
//   KIND[=VALUE][,after=N][,times=N][,command=CODE|text]
// with KIND one of
//   no-answer          send nothing
//   bad-check          the answer's check byte (or check characters) wrong
//   lower-case-check   text replies with lower-case check characters
//   wrong-echo         the answer echoes another command code
//   wrong-block        the answer names the block number plus one
//   status=N           answer with display status N and no data
//   short=N            send only the first N bytes of the answer
//   delay=MS           answer MS milliseconds late
//   refuse=N           refuse a text command with error code N (a valid
//                      "!01E" reply) without carrying it out
// after lets the first N matching requests through unharmed (so that, for
// one, the third item of a transfer fails); times then limits the fault to
// the next N matching requests (default: all);
// command limits it to one frame command code or to text commands.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class FaultKind { NoAnswer, BadCheck, LowerCaseCheck, WrongEcho, WrongBlock, Status, Short, Delay, Refuse };

struct Fault {
    FaultKind kind = FaultKind::NoAnswer;
    unsigned value = 0;
    int passLeft = 0;        // matching requests still let through
    int timesLeft = -1;      // -1: without end
    int command = -1;        // -1 any request, 0..255 a frame command, TEXT_COMMAND text
};

constexpr int TEXT_COMMAND = 0x100;

std::optional<Fault> ParseFault(const std::string& text);

// An answer on its way out: bytes (frame or text), whether it is sent at
// all, how late by fault, and how long request and answer take on the
// paced serial line.
struct OutgoingAnswer {
    bool send = true;
    std::vector<std::uint8_t> bytes;
    unsigned delayMs = 0;
    std::chrono::nanoseconds lineTime{0};
};

class CFaultList {
public:
    void Add(const Fault& fault) { m_faults.push_back(fault); }
    void Clear() { m_faults.clear(); }
    bool Empty() const { return m_faults.empty(); }

    // Applies every fault that matches the request to its answer; a frame
    // request of fewer than 7 bytes has no command or block to fault.
    void ApplyToFrame(const std::uint8_t* request, std::size_t size, OutgoingAnswer* answer);
    // Fills the answer of a text command: the refusal of a refuse fault, or
    // else carryOut's reply (the command is carried out only then), spoiled
    // by the other matching faults.
    void AnswerText(const std::function<std::string()>& carryOut, OutgoingAnswer* answer);

private:
    std::vector<Fault*> Take(int command, bool frame);
    // Short, no answer and delay act alike on frames and texts.
    static void ApplyDeliveryFault(const Fault& fault, OutgoingAnswer* answer);
    void DropSpentFaults();

    std::vector<Fault> m_faults;
};
