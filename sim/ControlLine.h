#pragma once
// The control lines meridot-sim reads on its standard input while it
// serves: "unplug", "replug", "fault NAME RATE", "fault NAME once [N]",
// "fault clear", "status HEX", "rpm R", "noise COUNTS", "signal FACTOR"
// (signal level relative to nominal), "temp CELSIUS", "old on|off",
// "quit", "help". Also the command-line options of the program.

#include <string>
#include <vector>

#include "sim/Box.h"

namespace meridot::sim {

class PtyServer;

struct ControlResult {
  bool ok = true;
  bool quit = false;
  std::string message;  // what to tell the person at the terminal
};

// Applies one line to the box and the server (server may be null).
ControlResult ApplyControlLine(const std::string& line, Box& box, PtyServer* server);

// Sets one fault from "NAME=RATE" (RATE a number 0..1, or "once"; for
// bankrefuse the first refused bank). False with error set.
bool ApplyFaultSetting(const std::string& setting, Box& box, std::string& error);

struct SimOptions {
  std::string encoder = "kyrin2";
  std::string link;
  double rpm = 0;
  double noise = 0;
  bool rpmGiven = false;
  unsigned seed = 1;
  std::vector<std::string> faults;  // NAME=RATE
  bool list = false;
  bool old = false;
  bool help = false;
  bool version = false;
};

// False with error set for an unknown option or a bad number.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error);

std::string SimUsage();
// The whole --help text: usage, options, control lines, exit status.
std::string SimHelp();

}  // namespace meridot::sim
