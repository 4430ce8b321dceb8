#pragma once
// meridot-cli: the core without a window, for scripts and production lines.

#include <iosfwd>
#include <string>
#include <vector>

#include "link/Discovery.h"
#include "link/Link.h"
#include "tools/Host.h"

namespace meridot::cli {

// Exit codes: 0 success, 1 device failure, 2 usage error.
constexpr int kExitOk = 0;
constexpr int kExitDevice = 1;
constexpr int kExitUsage = 2;

struct Options {
  std::string port;      // --port PATH
  std::string simulate;  // --simulate TYPE
};

// What a command works with.
struct Context {
  Host& host;
  Link& link;
  PortOpener& opener;
  std::ostream& out;
  std::ostream& err;
  Options options;
  std::vector<std::string> args;  // the words after the command name

  // Opens the box the options name, or finds one; prints why not and
  // returns false when there is none.
  bool Connect();
  // Holds the emulator of --simulate while the command runs.
  std::shared_ptr<void> simulation;
};

struct Command {
  const char* name;
  const char* synopsis;  // arguments and a short description, for the usage text
  int (*run)(Context&);
};

// All commands, in the order the usage text lists them.
const std::vector<Command>& CommandTable();

// Runs one command line (without the program name).
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Host& host,
        PortOpener& opener);
int Run(int argc, char** argv);

// A usage error: why (when given), then the usage line of one command
// ("usage: meridot-cli [--port PATH | --simulate TYPE] " + usage) on
// standard error. Returns kExitUsage.
int Usage(Context& context, const char* usage, const std::string& why = {});
// A device failure: "Error: " + text on standard error. Returns kExitDevice.
int DeviceError(Context& context, const std::string& text);

// Parses a decimal or "0x" hexadecimal number; false on anything else.
bool ParseNumber(const std::string& text, long long& value);
// A reply with its carriage returns and line feeds written as \r and \n.
std::string EscapeReply(const std::string& reply);

}  // namespace meridot::cli
