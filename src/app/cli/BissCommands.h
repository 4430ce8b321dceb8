#pragma once
// Commands on the encoder behind the box: identify, eds, position, stats, read,
// write.

#include "app/cli/Cli.h"

namespace meridot::cli {

int RunIdentify(Context& context);
int RunEds(Context& context);
int RunPosition(Context& context);
// Reads frames for a time and prints the frame statistics.
int RunStats(Context& context);
int RunRead(Context& context);
int RunWrite(Context& context);

}  // namespace meridot::cli
