/*
 * Turns one command line into one command run. Run answers --help and --version itself, reads the
 * leading --port and --simulate options into the Context, finds the command by name in
 * CommandTable and hands it the remaining words. A command calls Context::Connect when it needs a
 * box. Connect prefers the emulator, then the named port, then probing the candidate ports. Usage,
 * DeviceError, ParseNumber and EscapeReply are shared helpers for the commands' messages and
 * arguments.
 */
#include "app/cli/Cli.h"

#include <iostream>

#include "app/cli/Simulation.h"
#include "tools/StdHost.h"

namespace meridot::cli {

namespace {

void Usage(std::ostream& err) {
  err << "usage: meridot-cli [--port PATH | --simulate TYPE] COMMAND [ARGS]\n";
  // Each synopsis is printed with its padding blanks as written, so the descriptions line up in a
  // column after the names.
  for (const Command& c : CommandTable()) err << "  " << c.name << ' ' << c.synopsis << '\n';
}

void Help(std::ostream& out) {
  out << "Usage: meridot-cli [--port PATH | --simulate TYPE] COMMAND [ARGS]\n"
         "Runs one operation of the Meridot encoder tool on a T554-3D BiSS interface box,\n"
         "without a window: for scripts and production lines.\n"
         "\n"
         "Options:\n"
         "      --port PATH       use the box on this serial port (for example /dev/ttyACM0)\n"
         "      --simulate TYPE   use the built-in emulator with this encoder profile\n"
         "                        (meridot-sim --list names the profiles)\n"
         "  -h, --help            show this help and exit\n"
         "  -V, --version         show the version and exit\n"
         "\n"
         "Commands:\n";
  // The name, two blanks, then arguments and description with single
  // blanks: one entry per command in the manual page made from this text.
  for (const Command& c : CommandTable()) {
    std::string synopsis;
    for (const char* p = c.synopsis; *p; ++p) {
      const bool blank = *p == ' ';
      // Drops leading blanks and collapses any run of blanks to one: "ADDR COUNT [--bank B]  read
      // registers" comes out as "ADDR COUNT [--bank B] read registers".
      if (blank && (synopsis.empty() || synopsis.back() == ' ')) continue;
      synopsis += *p;
    }
    out << "  " << c.name << "  " << synopsis << '\n';
  }
  out << "\n"
         "Environment:\n"
         "  MERIDOT_PORTS   colon-separated paths searched for a box besides the USB serial\n"
         "                  ports (cdc_acm), for example an emulator's link\n"
         "\n"
         "Exit status:\n"
         "  0   success\n"
         "  1   device failure (the message is on standard error)\n"
         "  2   usage error\n";
}

}  // namespace

bool Context::Connect() {
  // --simulate is checked first, but Run refuses --port and --simulate together before any command
  // can call Connect.
  if (!options.simulate.empty()) {
    // The returned emulator is kept in simulation so it stays alive for as long as the command
    // runs.
    simulation = ConnectSimulation(*this, options.simulate);
    return simulation != nullptr;
  }
  if (!options.port.empty()) {
    link.port = opener.Open(options.port);
    if (!link.port) {
      err << "Error: cannot open " << options.port;
      if (std::string why = opener.LastError(); !why.empty()) err << " (" << why << ")";
      err << '\n';
      return false;
    }
    return true;
  }
  // Without either option, the candidate ports are probed with this link, and the command fails
  // when none answers.
  if (!ProbeCandidates(link, opener, ListCandidatePorts()).found) {
    err << "No T554-3D interface found\n";
    return false;
  }
  return true;
}

int Usage(Context& context, const char* usage, const std::string& why) {
  if (!why.empty()) context.err << why << '\n';
  context.err << "usage: meridot-cli [--port PATH | --simulate TYPE] " << usage << '\n';
  return kExitUsage;
}

int DeviceError(Context& context, const std::string& text) {
  context.err << "Error: " << text << '\n';
  return kExitDevice;
}

bool ParseNumber(const std::string& text, long long& value) {
  if (text.empty()) return false;
  std::size_t used = 0;
  try {
    // "0x" alone is not taken as hexadecimal, because a digit must follow the prefix; it is parsed
    // as decimal and fails, since only the 0 is used.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // std::stoll would skip a leading blank and accept a plus sign; refusing them here leaves
    // plain digits, with an optional minus for decimal.
    if (!hex && (text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0])))) return false;
    value = std::stoll(hex ? text.substr(2) : text, &used, hex ? 16 : 10);
    // stoll would also accept a sign after the prefix, as in "0x-5", so that form is refused.
    if (hex && (text[2] == '-' || text[2] == '+')) return false;
    // The whole text must be consumed: "0x1F" gives 31 with 2 of 2 digits used, while "12a" stops
    // after 2 of its 3 characters and fails.
    return used == (hex ? text.size() - 2 : text.size());
  } catch (const std::exception&) {
    return false;
  }
}

std::string EscapeReply(const std::string& reply) {
  std::string out;
  for (char c : reply) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Host& host,
        PortOpener& opener) {
  Link link(host);
  link.transport.ReplyTimeout = 500;
  Context context{host, link, opener, out, err, {}, {}, {}};
  // Help and version are recognised only as the very first word, before any option.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    Help(out);
    return kExitOk;
  }
  if (!args.empty() && (args[0] == "--version" || args[0] == "-V")) {
    out << "meridot-cli " MERIDOT_VERSION_TEXT "\n";
    return kExitOk;
  }
  std::size_t i = 0;
  // Options are read only before the command name; the first word that does not start with "--" is
  // taken as the command.
  for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
    std::string name = args[i], value;
    // Both "--port=PATH" and "--port PATH" are accepted; an option left with an empty value is
    // refused.
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    }
    if (name == "--port" && !value.empty()) context.options.port = value;
    else if (name == "--simulate" && !value.empty()) context.options.simulate = value;
    else {
      err << "Unknown or incomplete option " << args[i] << '\n';
      Usage(err);
      return kExitUsage;
    }
  }
  if (!context.options.port.empty() && !context.options.simulate.empty()) {
    err << "Give either --port or --simulate, not both\n";
    return kExitUsage;
  }
  if (i == args.size()) {
    Usage(err);
    return kExitUsage;
  }
  for (const Command& c : CommandTable()) {
    if (args[i] == c.name) {
      // The command sees only the words after its own name.
      context.args.assign(args.begin() + static_cast<long>(i) + 1, args.end());
      const int code = c.run(context);
      // The interface is closed once the command returns, whatever its exit code.
      link.CloseInterface();
      return code;
    }
  }
  err << "Unknown command " << args[i] << '\n';
  Usage(err);
  return kExitUsage;
}

// Skips argv[0] and runs with the standard streams, the real host and the POSIX port opener.
int Run(int argc, char** argv) {
  StdHost host;
  PosixPortOpener opener;
  std::vector<std::string> args(argv + 1, argv + argc);
  return Run(args, std::cout, std::cerr, host, opener);
}

}  // namespace meridot::cli
