#pragma once
// Commands that talk to the box itself: ports, version, clock, power, raw.

#include "app/cli/Cli.h"

namespace meridot::cli {

int RunPorts(Context& context);
int RunVersion(Context& context);
int RunClock(Context& context);
int RunPower(Context& context);
int RunRaw(Context& context);

}  // namespace meridot::cli
