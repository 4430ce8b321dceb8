#pragma once
// dump-banks: the all-banks dump of the register page, into a named file.

#include "app/cli/Cli.h"

namespace meridot::cli {

int RunDumpBanks(Context& context);

}  // namespace meridot::cli
