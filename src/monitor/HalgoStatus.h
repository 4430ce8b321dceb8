#pragma once
// Status of a Halgo encoder (Halgo, Halgo BBM 4) as the Halgo Status page
// shows it: status word, temperature, velocity, signal level, the battery
// module's status, the air gap estimated from the signal level with its
// text and signal bar, the status panels and, for BBM 4, the log lines.

#include <cstdint>
#include <span>

#include "monitor/LiveStatus.h"
#include "monitor/StatusShown.h"
#include "tools/NumberFormat.h"

namespace meridot {

class AccessLayer;

struct HalgoStatusInput {
  uint8_t type = 3;                       // 3 or 8
  bool persistent = false;                // BBM 4: "Show Persistent Status" checked
  bool frameErrBit = false;               // the position frame of this tick (BBM 4 panels)
  bool frameWarnBit = false;
  int32_t RingMagnetSize = 0;             // magnet diameter in mm
  double NominalInstallationDistance = 0; // nominal air gap in mm
};

// What a Halgo read leaves besides texts and panels: the air gap for the
// signal bar, once it was computed.
struct HalgoStatusShown : StatusShown {
  bool airGapShown = false;
};

// Reads and decodes the registers of one tick. For type 3 the panels show
// statusDelay, the OR of the status words since the loop last cleared it;
// this read ORs its own word in. Fills live (StatusWord, SignalLevel,
// VelocityRaw, Velocity, AirGap, and Temperature for BBM 4).
HalgoStatusShown ReadHalgoStatus(AccessLayer& layer, const HalgoStatusInput& in, uint16_t& statusDelay,
                                 TLiveStatus& live, const FormatSettings& format);

// Air gap in mm for a signal level, by the magnet size (12, 16, 22, 30 mm;
// 0 for any other). The logarithmic curves take a level below 1 as 1.
double HalgoAirGap(double signalLevel, int32_t ringMagnetSize);

// The "Air gap: " text of the Halgo page.
std::string HalgoAirGapText(double airGap, int32_t ringMagnetSize, const FormatSettings& format);

// The signal bar inside its background: it grows upwards from the
// background's bottom edge, the nominal air gap at half height, 70 pixels
// per millimetre.
struct SignalBar {
  int64_t top = 0;
  int64_t height = 0;
};
SignalBar HalgoSignalBar(double nominalInstallationDistance, double airGap, int backgroundTop, int backgroundHeight);

// The BBM 4 signal-level display: about two significant digits, never the
// last two ("123,000" for 123456, "5,000" for 5000).
std::string Bbm4SignalLevelText(uint32_t signalLevel, const FormatSettings& format);

// Every panel of the Halgo page with its caption and hint: the status
// panels, the battery module panels of Halgo and those of BBM 4.
std::span<const StatusPanel> HalgoStatusPanels();
std::span<const StatusPanel> HalgoBbmPanels();
std::span<const StatusPanel> HalgoBbm4Panels();

}  // namespace meridot
