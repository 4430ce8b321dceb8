/*
 * Looks up the named emulator profile, reports the known profile names on a miss, and otherwise
 * opens context.link.port on the emulated box through an in-process port. The returned pointer is
 * what keeps the box alive while the command runs.
 */
#include "app/cli/Simulation.h"

#include <ostream>

#include "link/InProcessPort.h"
#include "sim/Profiles.h"

namespace meridot::cli {

std::shared_ptr<void> ConnectSimulation(Context& context, const std::string& profile) {
  std::shared_ptr<sim::Box> box = sim::MakeBox(profile, context.host, 1);
  if (!box) {
    context.err << "Error: unknown encoder profile " << profile << " (known:";
    for (const std::string& name : sim::ProfileNames()) context.err << ' ' << name;
    context.err << ")\n";
    return nullptr;
  }
  context.link.port = std::make_unique<InProcessPort>(*box, context.host, "sim:" + profile);
  return box;
}

}  // namespace meridot::cli
