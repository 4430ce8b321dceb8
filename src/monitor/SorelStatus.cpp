/*
 * Reads the Sorel status, temperature and velocity registers and turns them into panel colours,
 * texts and log lines for the Sorel status page, updating the live status as it goes. A fixed
 * table ties each status bit to its panel, colour and log text, and SorelStatusPanels lists the
 * same panels for the page.
 */
#include "monitor/SorelStatus.h"

#include "biss/AccessLayer.h"
#include "biss/IdText.h"

namespace meridot {
namespace {

using C = IndicatorColour;

struct SorelBit {
  int bit;
  StatusPanel panel;
  C colour;
  const char* log;
};
// Orange rows are warnings and red rows are errors. The row order sets the order of the log lines.
constexpr SorelBit kBits[] = {
    {14, {"pnlSorelTemp", "Temperature"}, C::Orange, "W: Temperature"},
    {13, {"pnlSorelSignalW", "Signal Distorted W"}, C::Orange, "W: Signals Distorted"},
    {11, {"pnlSorelAbsSignalLowW", "Abs Signal Low W"}, C::Orange, "W: Abs Signal Low"},
    {8, {"pnlSorelSignalsMismatch", "Safety Mismatch"}, C::Red, "E: Sensors Mismatch"},
    {7, {"pnlSorelAbsSignalLowE", "Abs Signal Low E"}, C::Red, "E: Abs Signal Low"},
    {6, {"pnlSorelSignalE", "Signal Distorted E"}, C::Red, "E: Signals Distorted"},
    {4, {"pnlSorelSysErr", "System Error"}, C::Red, "E: System"},
    {1, {"pnlSorelNonInit", "Position Not Init."}, C::Red, "E: Position Uninitialized"},
};

// The same eight panels in table order, kept as an array so SorelStatusPanels can hand out a span.
constexpr StatusPanel kPanels[] = {
    kBits[0].panel, kBits[1].panel, kBits[2].panel, kBits[3].panel,
    kBits[4].panel, kBits[5].panel, kBits[6].panel, kBits[7].panel,
};

uint32_t Word(const TBiSS_bank& b, int width) { return static_cast<uint32_t>(BigEndian(b, 0, width)); }

}  // namespace

bool SorelVelocity(int32_t raw, const std::string& partNumber, const FormatSettings& format, double& velocity,
                   std::string& text) {
  // The third character of the part number picks the unit; a part number shorter than three
  // characters matches no case.
  const char kind = partNumber.size() >= 3 ? partNumber[2] : '\0';
  switch (kind) {
    case 'T':
      velocity = raw;
      text = FormatNumber(velocity, 4, 0, format) + " mm/s";
      return true;
    case 'P':
      velocity = raw / 10.0;
      text = FormatNumber(velocity, 4, 1, format) + " rpm";
      return true;
    case 'S':
      velocity = raw / 100.0;
      // Example: raw 1234 gives 12.34 rpm.
      text = FormatNumber(velocity, 4, 2, format) + " rpm";
      return true;
    // For an unknown kind, velocity and text are left as they were.
    default: return false;
  }
}

StatusShown ReadSorelStatus(AccessLayer& layer, const SorelStatusInput& in, TLiveStatus& live,
                            const FormatSettings& format) {
  StatusShown shown;
  shown.ok = false;
  // The persistent flag picks the register of the stored status copy instead of the live status.
  if (!layer.ReadRegisters(in.persistent ? 0x58 : 0x4A, 4)) return shown;
  const uint32_t status = Word(layer.RegisterBuffer, 4);
  live.StatusWord = static_cast<int32_t>(status);
  shown.SetText("pnlSorelStatus", "0x" + HexText(status, 8));
  // Sorel reports no signal level, so it is reset here.
  live.SignalLevel = 0;

  // Each failed read returns with ok false, keeping the texts and live values already set.
  if (!layer.ReadRegisters(0x4E, 2)) return shown;
  // The temperature is a signed 16-bit value, so readings below zero stay negative.
  live.Temperature = static_cast<int16_t>(Word(layer.RegisterBuffer, 2));
  if (!layer.ReadRegisters(0x54, 4)) return shown;
  live.VelocityRaw = static_cast<int32_t>(Word(layer.RegisterBuffer, 4));
  shown.SetText("pnlSorelTemperature", std::to_string(live.Temperature) + " °C");
  std::string velocity;
  // The velocity panel is left unchanged when the part number names no known kind.
  if (SorelVelocity(live.VelocityRaw, in.PartNumber, format, live.Velocity, velocity))
    shown.SetText("pnlSorelVelocity", velocity);

  for (const SorelBit& b : kBits) {
    const bool set = (status >> b.bit) & 1u;
    shown.SetPanel(b.panel.name, set ? b.colour : C::Grey);
    // Example: status 0x4002 sets bits 14 and 1. Temperature turns orange and Position Not Init.
    // red, and the log gets "W: Temperature" then "E: Position Uninitialized".
    if (set) shown.logLines.push_back(b.log);
  }
  shown.ok = true;
  return shown;
}

std::span<const StatusPanel> SorelStatusPanels() { return kPanels; }

}  // namespace meridot
