#pragma once
// --simulate TYPE: the command runs against the in-process emulator.

#include <memory>
#include <string>

#include "app/cli/Cli.h"

namespace meridot::cli {

// Builds the emulated box of the named profile and opens link.port on it.
// Returns what must stay alive while the command runs; null (after a
// message) for an unknown profile.
std::shared_ptr<void> ConnectSimulation(Context& context, const std::string& profile);

}  // namespace meridot::cli
