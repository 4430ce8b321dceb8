#pragma once
// Error map and user memory: errormap, errormap-load, usermem-save,
// usermem-load, usermem-test. The same operations as the window's pages,
// their texts on standard error.

#include "app/cli/Cli.h"

namespace meridot::cli {

int RunErrorMap(Context& context);
int RunErrorMapLoad(Context& context);
int RunUserMemorySave(Context& context);
int RunUserMemoryLoad(Context& context);
int RunUserMemoryTest(Context& context);

}  // namespace meridot::cli
