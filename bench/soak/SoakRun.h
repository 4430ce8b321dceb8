#pragma once
// One soak run: the real window (offscreen) against meridot-sim on a pty with
// faults switched on and the box unplugged and plugged in again on a
// schedule. Prints its figures and says whether the run met its goals.

#include <iosfwd>
#include <string>

namespace meridot::soak {

struct SoakOptions {
  int seconds = 600;
  int replugEverySeconds = 30;
  int unpluggedMs = 3000;
  std::string encoder = "kyrin2";
  unsigned seed = 1;
  std::string faults[3] = {"timeout=0.01", "crc=0.03", "garbage=0.01"};
  std::string simProgram;  // path of meridot-sim
};

// Runs the window for options.seconds; 0 when every goal held: no tick
// over 2 s, a position on at least 90 % of the ticks outside the unplugged
// periods, every reconnect within 2 s of the replug, no modal box.
int RunSoak(const SoakOptions& options, std::ostream& out);

}  // namespace meridot::soak
