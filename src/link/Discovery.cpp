/*
 * Lists candidate serial ports, probes them in order with the "v" command and moves the first port
 * that identifies itself into the Link. InterfaceSearch::Run chains one attempt: close the old
 * port, alternate the progress text, list candidates (from an injected source or from this
 * machine), then probe them through the PortOpener.
 */
#include "link/Discovery.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "link/PosixSerialPort.h"

namespace meridot {

namespace fs = std::filesystem;

std::vector<std::string> ListCandidatePorts(const std::string& sysfsRoot, const std::string& devRoot,
                                            const std::string& extraPorts) {
  std::set<std::string> names;  // ordered as text, no duplicates
  std::error_code ec;
  const fs::path ttys = fs::path(sysfsRoot) / "class" / "tty";
  // A missing or unreadable tty directory sets ec and simply yields no sysfs ports; the extra list
  // is still read.
  for (fs::directory_iterator it(ttys, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code linkError;
    const fs::path driver = fs::read_symlink(it->path() / "device" / "driver", linkError);
    if (linkError || driver.filename() != "cdc_acm") continue;
    names.insert((fs::path(devRoot) / it->path().filename()).string());
  }
  std::size_t from = 0;
  // Splits on colons and skips empty pieces: "a::b:" inserts "a" and "b", and an empty string
  // inserts nothing.
  while (from <= extraPorts.size()) {
    std::size_t to = extraPorts.find(':', from);
    if (to == std::string::npos) to = extraPorts.size();
    if (to > from) names.insert(extraPorts.substr(from, to - from));
    from = to + 1;
  }
  // Set order is plain text order, so /dev/ttyACM10 comes before /dev/ttyACM2.
  return {names.begin(), names.end()};
}

std::vector<std::string> ListCandidatePorts() {
  const char* extra = std::getenv("MERIDOT_PORTS");
  return ListCandidatePorts("/sys", "/dev", extra ? extra : "");
}

std::unique_ptr<SerialPort> PosixPortOpener::Open(const std::string& name) {
  // Cleared first so a successful open leaves no stale reason behind.
  lastError_.clear();
  return PosixSerialPort::Open(name, &lastError_);
}

std::string NextSearchText(const std::string& current) {
  // Any text other than kSearchText, including an empty one, moves to kSearchText.
  return current == kSearchText ? kSearchTextDots : kSearchText;
}

bool IsOldInterfaceVersion(const std::string& versionReply) {
  return versionReply.find("0.02") != std::string::npos;
}

bool IsInterfaceReply(const std::string& versionReply) {
  return versionReply.rfind(kInterfaceIdentity, 0) == 0;
}

ProbeOutcome ProbeCandidates(Link& link, PortOpener& opener, const std::vector<std::string>& candidates,
                             const std::function<void(const std::string&)>& onTrying) {
  ProbeOutcome outcome;
  for (const std::string& name : candidates) {
    if (onTrying) onTrying(name);
    std::unique_ptr<SerialPort> port = opener.Open(name);
    if (!port) continue;
    std::string reply;
    const int32_t result = link.transport.SendCommand(port.get(), "v", 0, reply);
    if (result == 0 && IsInterfaceReply(reply)) {
      link.port = std::move(port);
      outcome.found = true;
      outcome.portName = name;
      outcome.versionReply = reply;
      return outcome;
    }
    // Ports whose write fails, that time out or that answer something else are closed before the
    // next candidate is tried.
    port->Close();
  }
  return outcome;
}

InterfaceSearch::Attempt InterfaceSearch::Run(const std::string& currentProgressText,
                                              const std::function<void(const std::string&)>& onTrying) {
  Attempt attempt;
  // The old port is closed first: a Posix port left open still holds its exclusive locks, so
  // probing the same device again would be refused.
  link_.CloseInterface();
  attempt.progressText = NextSearchText(currentProgressText);
  const std::vector<std::string> candidates = candidates_ ? candidates_() : ListCandidatePorts();
  attempt.outcome = ProbeCandidates(link_, opener_, candidates, onTrying);
  attempt.oldVersion = attempt.outcome.found && IsOldInterfaceVersion(attempt.outcome.versionReply);
  return attempt;
}

}  // namespace meridot
