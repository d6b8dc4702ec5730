/*
 * Parses fault specs and applies the resulting faults to the answers of the simulated display. For
 * each request Take picks the faults that match and counts them down; ApplyToFrame or AnswerText
 * then changes the answer, leaving the faults common to both kinds to ApplyDeliveryFault. Faults
 * whose count has run out are erased only at the end, because the picked ones are pointers into
 * the list.
 */
#include "simulation/display/sim_faults.h"

#include "platform/byte_cursor.h"
#include "platform/byte_writer.h"
#include "simulation/display/display_responder.h"
#include "simulation/display/number_text.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

bool ParseUnsigned(const std::string& text, unsigned limit, unsigned* value)
{
    unsigned long long number = 0;
    if (!ParseNumberText(text, limit, &number))
        return false;
    *value = static_cast<unsigned>(number);
    return true;
}

// Makes the frame consistent again after a deliberate change, so that the changed field is the
// only thing wrong with it. The frame must not be empty.
void RewriteCheckByte(std::vector<std::uint8_t>* frame)
{
    frame->back() = FrameCheck(frame->data(), frame->size() - 1);
}

} // namespace

// The first part names the kind, and the parts after it, in any order, narrow when it strikes.
// "status=23,after=1,times=2" lets one matching request pass, answers the next two with status 23
// and is then spent.
std::optional<Fault> ParseFault(const std::string& text)
{
    std::istringstream parts(text);
    std::string part;
    Fault fault;
    bool first = true;
    while (std::getline(parts, part, ',')) {
        const std::size_t equals = part.find('=');
        const std::string name = part.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : part.substr(equals + 1);
        const bool hasValue = equals != std::string::npos;
        if (first) {
            first = false;
            static const struct {
                const char* name;
                FaultKind kind;
                bool needsValue;
                unsigned limit;
            } kinds[] = {
                {"no-answer", FaultKind::NoAnswer, false, 0},   {"bad-check", FaultKind::BadCheck, false, 0},
                {"lower-case-check", FaultKind::LowerCaseCheck, false, 0},
                {"wrong-echo", FaultKind::WrongEcho, false, 0}, {"wrong-block", FaultKind::WrongBlock, false, 0},
                {"status", FaultKind::Status, true, 255},       {"short", FaultKind::Short, true, 65535},
                {"delay", FaultKind::Delay, true, 600000},      {"refuse", FaultKind::Refuse, true, 99},
            };
            const auto it = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& k) { return name == k.name; });
            // A value must be present exactly when the kind needs one: both "short" and
            // "no-answer=1" are refused.
            if (it == std::end(kinds) || hasValue != it->needsValue)
                return std::nullopt;
            fault.kind = it->kind;
            if (hasValue && !ParseUnsigned(value, it->limit, &fault.value))
                return std::nullopt;
        } else if (name == "times") {
            unsigned times = 0;
            // Zero is refused because timesLeft 0 marks a spent fault, which would be dropped.
            if (!ParseUnsigned(value, 1000000, &times) || times == 0)
                return std::nullopt;
            fault.timesLeft = static_cast<int>(times);
        } else if (name == "after") {
            unsigned after = 0;
            if (!ParseUnsigned(value, 1000000, &after))
                return std::nullopt;
            fault.passLeft = static_cast<int>(after);
        } else if (name == "command") {
            unsigned code = 0;
            if (value == "text")
                fault.command = TEXT_COMMAND;
            else if (ParseUnsigned(value, 255, &code))
                fault.command = static_cast<int>(code);
            else
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // An empty text yields no part at all, so no kind was read.
    if (first)
        return std::nullopt;
    return fault;
}

// Picks the faults that strike this request and updates their counters. The kind and command tests
// come first, so a request that a fault does not concern uses up neither its passLeft nor its
// timesLeft. The pointers returned stay valid only while m_faults is neither added to nor erased
// from.
std::vector<Fault*> CFaultList::Take(int command, bool frame)
{
    std::vector<Fault*> taken;
    for (Fault& fault : m_faults) {
        const bool textOnly = fault.kind == FaultKind::LowerCaseCheck || fault.kind == FaultKind::Refuse;
        const bool frameOnly = fault.kind == FaultKind::WrongEcho || fault.kind == FaultKind::WrongBlock
                               || fault.kind == FaultKind::Status;
        if ((frame && textOnly) || (!frame && frameOnly))
            continue;
        if (fault.command != -1 && fault.command != command)
            continue;
        if (fault.passLeft > 0) {
            --fault.passLeft;
            continue;
        }
        // A negative timesLeft is never counted down, so such a fault strikes without limit.
        if (fault.timesLeft > 0)
            --fault.timesLeft;
        taken.push_back(&fault);
    }
    return taken;
}

void CFaultList::ApplyToFrame(const std::uint8_t* request, std::size_t size, OutgoingAnswer* answer)
{
    // The block number can only be read from 7 bytes or more; a shorter request also leaves the
    // fault counters as they are.
    if (size < 7)
        return;
    const std::uint8_t command = request[4];
    const std::uint16_t block = RequestBlock(request);
    std::vector<Fault*> faults = Take(command, true);
    // A status answer replaces the display's own answer; the other faults
    // then spoil whatever goes out, the check byte last.
    std::stable_sort(faults.begin(), faults.end(), [](const Fault* a, const Fault* b) {
        // BadCheck must follow WrongEcho and WrongBlock, as both rewrite the check byte and would
        // undo it. Short comes after BadCheck, so that the real check byte is spoiled and not the
        // last byte of a cut frame. Faults of equal rank keep their list order.
        auto rank = [](FaultKind k) { return k == FaultKind::Status ? 0 : k == FaultKind::BadCheck ? 2 : k == FaultKind::Short ? 3 : 1; };
        return rank(a->kind) < rank(b->kind);
    });
    for (const Fault* fault : faults) {
        std::vector<std::uint8_t>& bytes = answer->bytes;
        switch (fault->kind) {
        case FaultKind::Status:
            // Lets the status go out even where the display itself gave no answer. A NoAnswer
            // fault ranks later and can still hold it back.
            answer->send = true;
            bytes = BuildAnswerFrame(command, static_cast<std::uint8_t>(fault->value), block, {});
            break;
        case FaultKind::WrongEcho:
            if (bytes.size() >= 9) {
                bytes[4] ^= 0x40;
                RewriteCheckByte(&bytes);
            }
            break;
        case FaultKind::WrongBlock:
            if (bytes.size() >= 9) {
                // The block number is two bytes, high byte first, and goes up by one: 00 FF
                // becomes 01 00, and FF FF wraps to 00 00.
                CByteCursor block(bytes.data() + 6, 2);
                CByteWriter wrong(bytes.data() + 6, 2);
                wrong.U16BE(static_cast<std::uint16_t>(block.U16BE() + 1u));
                RewriteCheckByte(&bytes);
            }
            break;
        case FaultKind::BadCheck:
            if (!bytes.empty())
                bytes.back() ^= 0xFF;
            break;
        default:
            ApplyDeliveryFault(*fault, answer);
            break;
        }
    }
    DropSpentFaults();
}

// Takes the command as a function so that a Refuse fault can answer in its place: carryOut is then
// not called, and the command has no effect on the display. With several Refuse faults the first
// in the list gives the code.
void CFaultList::AnswerText(const std::function<std::string()>& carryOut, OutgoingAnswer* answer)
{
    const std::vector<Fault*> faults = Take(TEXT_COMMAND, false);
    const auto refusal =
        std::find_if(faults.begin(), faults.end(), [](const Fault* f) { return f->kind == FaultKind::Refuse; });
    const std::string reply = refusal != faults.end() ? TextRefusal(static_cast<int>((*refusal)->value)) : carryOut();
    answer->bytes.assign(reply.begin(), reply.end());
    for (const Fault* fault : faults) {
        std::vector<std::uint8_t>& bytes = answer->bytes;
        switch (fault->kind) {
        case FaultKind::Refuse:
            break;
        // Only the first of the two check characters changes, and always to a different one: "A7"
        // becomes "07", and "07" becomes "17".
        case FaultKind::BadCheck:
            // Another valid-looking pair of hex digits.
            if (bytes.size() >= 2)
                bytes[bytes.size() - 2] = bytes[bytes.size() - 2] == '0' ? '1' : '0';
            break;
        case FaultKind::LowerCaseCheck:
            // The check is the last two characters; a shorter reply is taken from its start.
            // Digits have no case, so "3F" becomes "3f" but "07" stays as it is.
            for (std::size_t i = bytes.size() >= 2 ? bytes.size() - 2 : 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<std::uint8_t>(std::tolower(bytes[i]));
            break;
        default:
            ApplyDeliveryFault(*fault, answer);
            break;
        }
    }
    DropSpentFaults();
}

// Handles the faults that do not depend on the answer's format. Kinds not listed here are ignored.
void CFaultList::ApplyDeliveryFault(const Fault& fault, OutgoingAnswer* answer)
{
    switch (fault.kind) {
    case FaultKind::Short:
        // Only ever cuts: an answer already within the length is left alone. Length 0 empties the
        // bytes but does not clear send.
        if (answer->bytes.size() > fault.value)
            answer->bytes.resize(fault.value);
        break;
    case FaultKind::NoAnswer:
        answer->send = false;
        break;
    case FaultKind::Delay:
        // Delays add up, so two faults of 100 and 250 ms hold the answer back by 350 ms.
        answer->delayMs += fault.value;
        break;
    default:
        break;
    }
}

// Must run after the last use of the pointers from Take, since erasing moves the remaining faults
// within the list.
void CFaultList::DropSpentFaults()
{
    m_faults.erase(std::remove_if(m_faults.begin(), m_faults.end(), [](const Fault& f) { return f.timesLeft == 0; }),
                   m_faults.end());
}
