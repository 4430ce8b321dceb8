#pragma once
// Configuration commands: config, zero, multiturn, factory-reset. They run
// the configuration pages' operations; questions are answered by --yes (and
// --lock-encoder for a write-protect value that locks the encoder).

#include "app/cli/Cli.h"

namespace meridot::cli {

int RunConfig(Context& context);
int RunZero(Context& context);
int RunMultiturn(Context& context);
int RunFactoryReset(Context& context);

}  // namespace meridot::cli
