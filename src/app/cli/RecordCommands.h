#pragma once
// meridot-cli record, noise and power-cycle: the Test page's work without a window.

#include "app/cli/Cli.h"

namespace meridot::cli {

int RunRecord(Context& context);
int RunNoise(Context& context);
int RunPowerCycle(Context& context);

}  // namespace meridot::cli
