#pragma once
// Runs one of the built programs (found through MERIDOT_BIN) and collects its
// exit code, standard output and standard error.

#include <string>
#include <vector>

namespace meridot::testing {

struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The directory of the built programs.
std::string BinDir();
// Runs BinDir()/program with args (no shell involved); gives up after
// timeoutSeconds by killing it (exitCode then -1).
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         int timeoutSeconds = 30);

}  // namespace meridot::testing
