// The simulated display as the server drives it: the responder, the fault
// list, link pacing and the control texts of display_wire.h.
#pragma once

#include "platform/qzzoruserif/display_wire.h"
#include "tools/displaysim/display_responder.h"
#include "tools/displaysim/sim_faults.h"

#include <string>

class SimulatedDisplay {
public:
    explicit SimulatedDisplay(DisplayImage image) : m_responder(std::move(image)) {}

    // The answer to a frame or text request, its faults and pacing applied.
    OutgoingAnswer Handle(const WireMessage& request);

    // Control texts:
    //   fault SPEC          add a fault (sim_faults.h)
    //   clear               remove every fault
    //   pace BAUD [BITS]    pace answers to a serial link (default 10 bits a byte)
    //   pace off
    //   count CODE|text     requests seen of a frame command or of text commands
    //   ping
    //   quit                the server ends after replying
    // The reply is "ok", "ok N" for count, or "error ...".
    std::string Control(const std::string& text, bool* quit);

    FaultList& Faults() { return m_faults; }
    void SetPacing(unsigned baud, unsigned bitsPerByte);
    const DisplayResponder& Responder() const { return m_responder; }

private:
    DisplayResponder m_responder;
    FaultList m_faults;
    unsigned m_baud = 0;
    unsigned m_bitsPerByte = 10;
};
