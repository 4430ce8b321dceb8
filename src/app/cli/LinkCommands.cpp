/*
 * Runs the commands that talk to the interface box: port listing, version, clock divider, encoder
 * power and raw commands. Each command first checks its word count with ExpectArgs, then connects
 * through the Context where it needs the link. Its result maps to kExitOk, kExitUsage or
 * kExitDevice. Replies go to standard output, while errors and usage go to standard error.
 * Exchange sends one command on the connected link, whereas RunPorts opens each candidate port
 * itself and probes it with "v".
 */
#include "app/cli/LinkCommands.h"

#include <ostream>

#include "link/ClockPower.h"

namespace meridot::cli {

namespace {

// The word count must match exactly; on a mismatch the usage line is printed and the caller
// returns kExitUsage.
bool ExpectArgs(Context& context, std::size_t count, const char* usage) {
  if (context.args.size() == count) return true;
  context.err << "usage: meridot-cli [--port PATH | --simulate TYPE] " << usage << '\n';
  return false;
}

std::string TrimLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

// The label texts of the clock and power commands start so on failure.
int PrintResultLabel(Context& context, const std::string& label) {
  // An rfind at position 0 is a prefix test. A label starting with "Error " goes to standard error
  // with kExitDevice; any other label goes to standard output.
  if (label.rfind("Error ", 0) == 0) {
    context.err << label << '\n';
    return kExitDevice;
  }
  context.out << TrimLineEnd(label) << '\n';
  return kExitOk;
}

// Sends command and prints the reply (escaped) or the transport's failure.
int Exchange(Context& context, const std::string& command, bool escape) {
  std::string reply;
  const int32_t result = context.link.transport.SendCommand(context.link.InterfaceHandle(), command, 0, reply);
  if (result != 0) {
    // Only kReplyTimedOut is reported as an incomplete reply; every other nonzero result is
    // reported as a write failure. Any partial reply is shown escaped.
    context.err << "Error " << result << (result == kReplyTimedOut ? ": no complete reply" : ": write failed");
    if (!reply.empty()) context.err << " (received \"" << EscapeReply(reply) << "\")";
    context.err << '\n';
    return kExitDevice;
  }
  // The raw command escapes the reply so that control characters show; the version command only
  // trims the line end.
  context.out << (escape ? EscapeReply(reply) : TrimLineEnd(reply)) << '\n';
  return kExitOk;
}

}  // namespace

int RunPorts(Context& context) {
  if (!ExpectArgs(context, 0, "ports")) return kExitUsage;
  std::vector<std::string> candidates = ListCandidatePorts();
  // With --port given, only that one name is probed instead of the listed candidates.
  if (!context.options.port.empty()) candidates = {context.options.port};
  bool any = false;
  for (const std::string& name : candidates) {
    context.out << name << ": ";
    std::unique_ptr<SerialPort> port = context.opener.Open(name);
    if (!port) {
      context.out << "cannot open";
      // LastError is read only after a failed open, and its text is shown only when it is not
      // empty.
      if (std::string why = context.opener.LastError(); !why.empty()) context.out << " (" << why << ")";
      context.out << '\n';
      continue;
    }
    std::string reply;
    // The probe goes to the freshly opened port, not to context.link. The port is closed before
    // the reply is judged.
    const int32_t result = context.link.transport.SendCommand(port.get(), "v", 0, reply);
    port->Close();
    // A reply counts as found only when the command succeeded and IsInterfaceReply accepts it. A
    // successful command with another reply prints it escaped, and a failed command prints its
    // result code.
    if (result == 0 && IsInterfaceReply(reply)) {
      any = true;
      context.out << TrimLineEnd(reply) << '\n';
    } else if (result == 0) {
      context.out << "not a T554-3D (\"" << EscapeReply(reply) << "\")\n";
    } else {
      context.out << "no answer (" << result << ")\n";
    }
  }
  // Every candidate is listed, but the command fails unless at least one port answered as an
  // interface.
  if (!any) {
    context.err << "No T554-3D interface found\n";
    return kExitDevice;
  }
  return kExitOk;
}

int RunVersion(Context& context) {
  if (!ExpectArgs(context, 0, "version")) return kExitUsage;
  if (!context.Connect()) return kExitDevice;
  return Exchange(context, "v", false);
}

int RunClock(Context& context) {
  if (!ExpectArgs(context, 1, "clock CODE")) return kExitUsage;
  long long code = -1;
  // Codes 0 to 30 inclusive are accepted. Anything else, or text that does not parse, is a usage
  // error before connecting.
  if (!ParseNumber(context.args[0], code) || code < 0 || code > 30) {
    context.err << "The clock code must be a number from 0 to 30, not \"" << context.args[0] << "\"\n";
    return kExitUsage;
  }
  if (!context.Connect()) return kExitDevice;
  const int value = static_cast<int>(code);
  // The divider gets the code both as text and as a number; the label it returns decides the exit
  // code through PrintResultLabel.
  return PrintResultLabel(context, *SetClockDivider(context.link, std::to_string(value), value));
}

int RunPower(Context& context) {
  if (!ExpectArgs(context, 1, "power on|off")) return kExitUsage;
  const std::string& state = context.args[0];
  if (state != "on" && state != "off") {
    context.err << "power takes on or off, not \"" << state << "\"\n";
    return kExitUsage;
  }
  if (!context.Connect()) return kExitDevice;
  // "on" switches the power on; "off", the only other accepted word, switches it off.
  return PrintResultLabel(context, SwitchEncoderPower(context.link, state == "on"));
}

int RunRaw(Context& context) {
  if (!ExpectArgs(context, 1, "raw COMMAND")) return kExitUsage;
  // An empty argument still counts as one word for ExpectArgs, so it is rejected here.
  if (context.args[0].empty()) {
    context.err << "raw needs a non-empty command\n";
    return kExitUsage;
  }
  if (!context.Connect()) return kExitDevice;
  return Exchange(context, context.args[0], true);
}

}  // namespace meridot::cli
