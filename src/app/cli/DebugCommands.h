#pragma once
// Commands on the Kyrin debug page: debug (unlock, then readouts) and
// hardfault (the two hard-fault pages).

#include <string>

#include "app/cli/Cli.h"

namespace meridot {
class Monitor;
}

namespace meridot::cli {

int RunDebug(Context& context);
int RunHardFault(Context& context);

// One readout as one line: the decoding or speed text; code words A and B;
// the cycle-time report with its line breaks as blanks; the reset counter;
// the three harmonic amplitudes; the tilt text; the MIS values. Fields are
// separated by ";".
std::string DebugReadoutLine(const Monitor& monitor);

}  // namespace meridot::cli
