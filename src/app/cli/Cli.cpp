#include "app/cli/Cli.h"

#include <iostream>

namespace meridot::cli {

int Run(int argc, char** argv) {
  std::cerr << "usage: meridot-cli [--port PATH] COMMAND\n";
  return kExitUsage;
}

}  // namespace meridot::cli
