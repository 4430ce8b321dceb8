#pragma once
// Status of a Sorel encoder (Sorel Rotary, Sorel Linear) as the Sorel Status
// page shows it: status word, temperature, velocity scaled by the kind of
// encoder the part number names, the status panels and the log lines.

#include <cstdint>
#include <span>
#include <string>

#include "monitor/LiveStatus.h"
#include "monitor/StatusShown.h"
#include "tools/NumberFormat.h"

namespace meridot {

class AccessLayer;

struct SorelStatusInput {
  bool persistent = false;  // "Show Persistent Status" checked
  std::string PartNumber;   // its third character gives the velocity's scale
};

// Reads and decodes the registers of one tick; fills live (StatusWord,
// SignalLevel 0, Temperature, VelocityRaw, and Velocity when the part number
// gives its scale).
StatusShown ReadSorelStatus(AccessLayer& layer, const SorelStatusInput& in, TLiveStatus& live,
                            const FormatSettings& format);

// The velocity text for a raw velocity by the part number's third character
// ("T" mm/s, "P" tenths of rpm, "S" hundredths of rpm); velocity gets the
// scaled value. Nothing for any other or a missing character: the display
// and the value stay as they were.
bool SorelVelocity(int32_t raw, const std::string& partNumber, const FormatSettings& format, double& velocity,
                   std::string& text);

std::span<const StatusPanel> SorelStatusPanels();

}  // namespace meridot
