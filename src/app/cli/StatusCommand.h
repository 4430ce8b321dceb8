#pragma once
// meridot-cli status: one status read of the encoder's status page.

#include "app/cli/Cli.h"

namespace meridot::cli {

int RunStatus(Context& context);

}  // namespace meridot::cli
