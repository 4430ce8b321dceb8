#include "app/cli/Cli.h"
#include "app/cli/LinkCommands.h"

namespace meridot::cli {

const std::vector<Command>& CommandTable() {
  static const std::vector<Command> table = {
      {"ports", "            list candidate ports and whether each answers as a T554-3D", RunPorts},
      {"version", "          print the box's version reply", RunVersion},
      {"clock", "CODE        set the BiSS clock divider code (0..30)", RunClock},
      {"power", "on|off      switch the encoder supply", RunPower},
      {"raw", "COMMAND       send any command; the reply is printed with its CR as \\r", RunRaw},
  };
  return table;
}

}  // namespace meridot::cli
