#pragma once
// A minimal interface box for window tests: answers the version query and
// the supply and clock commands, and records what it was sent.

#include <string>
#include <vector>

#include "link/InProcessPort.h"

namespace meridot::testing {

class ScriptedBox : public CommandDevice {
 public:
  std::string Exchange(std::string_view command) override {
    commands.emplace_back(command);
    if (command == "v") return version + "\r";
    if (command == "N") return "Power ON\r";
    if (command == "F") return "Power OFF\r";
    if (!command.empty() && command[0] == 'M') return "OK\r";
    return "?\r";
  }
  bool Plugged() const override { return plugged; }

  std::string version = "T554-3D v1.05";
  bool plugged = true;
  std::vector<std::string> commands;
};

}  // namespace meridot::testing
