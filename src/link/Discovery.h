#pragma once
// Finding the interface box: the candidate ports, the version probe, and one
// search attempt as the window's search timer runs it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/Link.h"

namespace meridot {

inline constexpr const char* kSearchText = "Searching for interface";
inline constexpr const char* kSearchTextDots = "Searching for interface.....";
inline constexpr const char* kInterfaceIdentity = "T554-3D";
inline constexpr const char* kOldInterfaceMessage =
    "Old interface version with faulty behaviour! Please return to Norva for reprogramming.";

// Every tty whose driver is cdc_acm (found under sysfsRoot/class/tty, named
// devRoot/<tty>), plus the colon-separated paths of extraPorts; sorted as
// text, duplicates dropped.
std::vector<std::string> ListCandidatePorts(const std::string& sysfsRoot, const std::string& devRoot,
                                            const std::string& extraPorts);
// The same for this machine: /sys, /dev and the MERIDOT_PORTS variable.
std::vector<std::string> ListCandidatePorts();

// Opens a candidate, configured for the box (115200 8N1 raw, exclusive).
class PortOpener {
 public:
  virtual ~PortOpener() = default;
  // Null when the port cannot be opened or configured.
  virtual std::unique_ptr<SerialPort> Open(const std::string& name) = 0;
  // Why the last Open failed, for messages; may be empty.
  virtual std::string LastError() const { return {}; }
};

class PosixPortOpener : public PortOpener {
 public:
  std::unique_ptr<SerialPort> Open(const std::string& name) override;
  std::string LastError() const override { return lastError_; }

 private:
  std::string lastError_;
};

// The progress text that follows the current one: the two texts alternate.
std::string NextSearchText(const std::string& current);
// A version reply of the old firmware that needs reprogramming.
bool IsOldInterfaceVersion(const std::string& versionReply);
// True when a "v" reply identifies the box.
bool IsInterfaceReply(const std::string& versionReply);

struct ProbeOutcome {
  bool found = false;
  std::string portName;
  std::string versionReply;  // the whole reply, carriage return included
};

// Tries the candidates in order: open, send "v", accept a reply beginning
// "T554-3D". The port that answers becomes link.port; every other port is
// closed. onTrying runs before each open (the window shows the name and lets
// its events through).
ProbeOutcome ProbeCandidates(Link& link, PortOpener& opener, const std::vector<std::string>& candidates,
                             const std::function<void(const std::string&)>& onTrying = {});

// One search attempt, without the window's timers and power buttons: closes
// the old port, works out the progress text, lists and probes the candidates.
class InterfaceSearch {
 public:
  using CandidateSource = std::function<std::vector<std::string>()>;

  InterfaceSearch(Link& link, PortOpener& opener, CandidateSource candidates = {})
      : link_(link), opener_(opener), candidates_(std::move(candidates)) {}

  struct Attempt {
    std::string progressText;  // for lblPositionUnits
    ProbeOutcome outcome;
    bool oldVersion = false;   // show kOldInterfaceMessage
  };

  // currentProgressText is what lblPositionUnits shows now.
  Attempt Run(const std::string& currentProgressText,
              const std::function<void(const std::string&)>& onTrying = {});

 private:
  Link& link_;
  PortOpener& opener_;
  CandidateSource candidates_;
};

}  // namespace meridot
