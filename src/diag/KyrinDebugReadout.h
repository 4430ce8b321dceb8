#pragma once
// The Kyrin debug page: its unlock, one readout with everything the page
// shows, and the dump of the two hard-fault pages. The window's page and
// meridot-cli both run these.
//
// The readout's fields and label texts go to Monitor::KyrinDebug (and the
// envelope and cycle-time history to the monitor's fields); the chart
// series and bar heights come back in the view.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "diag/ChartPoint.h"
#include "diag/SensorEnvelope.h"
#include "diag/SensorTilt.h"
#include "window/TukeyWindow.h"

namespace meridot {

class AccessLayer;
class Monitor;

// The debug page's bank.
constexpr uint8_t kKyrinDebugBank = 0xDF;

// "Error (" + BissErrorText + ")".
std::string AccessErrorLine(const AccessLayer& layer);

// KEY 0xB4, for any encoder but a Kyrin-4 KEY 0xD9, COMMAND 0x47, bank 0xDF;
// stops at the first failure.
struct DebugUnlockOutcome {
  bool ok = false;
  std::string errorLine;  // when not ok
};
DebugUnlockOutcome KyrinDebugUnlock(AccessLayer& layer);

// Whether the readout selects the debug bank itself: always, unless the
// debug page is in front and the persistent status is not shown (the page
// change selected the bank then).
bool DebugBankSelectNeeded(const std::string& activePage, bool persistentStatusChecked);

struct KyrinDebugView {
  enum class Outcome {
    Shown,   // a reading: apply everything below and the monitor's texts
    Locked,  // the bank did not read back 0xDF: nothing changes, nothing is logged
    Failed,  // a register access failed: errorLine
  };
  Outcome outcome = Outcome::Locked;
  std::string errorLine;

  EnvelopeSeries envelope;  // seriesMIS, SeriesMISovojnicaMax, SeriesMISovojnicaMin
  // seriesDekodiranje and SeriesKomparacija are refilled only when the
  // decoding phase is available; decodingCleared empties seriesDekodiranje
  // (a code length the table does not cover has no sensors to mark).
  bool decodingShown = false;
  bool decodingCleared = false;
  std::vector<ChartPoint> decoding;
  std::vector<ChartPoint> comparison;
  std::array<int64_t, 3> bars{};  // shLevo, shCenter, shDesno heights
  SensorTiltResult tilt;          // SeriesNaklon1/2, the tilt label and its colour
};

// One readout (the "Read" button; the loop's programmatic click). A failed
// access leaves the transport result in Position.ErrComm.
KyrinDebugView KyrinDebugRead(AccessLayer& layer, Monitor& monitor, const window::TukeyTable& tukey,
                              bool selectBank);

// Banks 224 and 225 as text: "Page 224\r\n", 16 lines of 4 bytes in
// upper-case hexadecimal, each ending "\r\n", then the same for 225.
struct HardFaultOutcome {
  enum class Outcome {
    Dumped,
    Locked,  // a bank did not read back: stop without a message
    Failed,  // errorLine; the encoder counts as disconnected
  };
  Outcome outcome = Outcome::Locked;
  std::string text;
  std::string errorLine;
  uint8_t lockedBank = 0;
};
HardFaultOutcome ReadHardFault(AccessLayer& layer, Monitor& monitor);

// The hard-fault text of one bank's 64 bytes.
std::string HardFaultPageText(int bank, const std::array<uint8_t, 64>& bytes);

}  // namespace meridot
