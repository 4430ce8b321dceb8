/*
 * Reads a Halgo encoder's registers through the AccessLayer and turns them into panel texts, panel
 * colours and values in the live record. ReadHalgoStatus sends BBM 4 to ReadBbm4 and any other
 * type to ReadHalgo. Both stop at the first failed register read and return with ok false, keeping
 * whatever texts, panels and live fields were already set. Panel colours come from tables that
 * pair a panel name with a status bit and a colour, and the air gap comes from the signal level
 * through a curve chosen by the ring magnet size.
 */
#include "monitor/HalgoStatus.h"

#include <cmath>

#include "biss/AccessLayer.h"
#include "biss/IdText.h"

namespace meridot {
namespace {

using C = IndicatorColour;

constexpr const char* kStatus = "pnlHalgoStatus";
constexpr const char* kTemp = "pnlHalgoTemp";
constexpr const char* kVelocity = "pnlHalgoVelocity";
constexpr const char* kSignal = "pnlHalgoSignalLvl";
constexpr const char* kBbmStatus = "pnlHalgoBBMstatus";
constexpr const char* kAirGap = "lblHalgoAirGap";
constexpr const char* kBattery = "lblHalgoBattVolt";

// Names, captions and hints of the status panels; PanelsHalgo and kBbm4Rows address these panels
// by the same names.
constexpr StatusPanel kPanels[] = {
    {"pnlHAcceleration", "Acceleration", "position has changed for > 20° in 20 µsec"},
    {"pnlHSafety", "Safety compare", "Redundacy deviation > 20°"},
    {"pnlHError", "Error", "General Error"},
    {"pnlHWarning", "Warning", "General Warning"},
    {"pnlHSignalHigh", "Signal High"},
    {"pnlHSignalLow", "Signal Low"},
    {"pnlHTemperature", "Temerature"},
    {"pnlHSpeed", "Speed"},
    {"pnlHmultiturn", "Multiturn"},
    {"pnlHSystem", "System"},
    {"pnlHinternalComm", "Internal comm."},
};

// Index-parallel with kBbmBits and kBbmColours: entry i is lit from bit kBbmBits[i] in colour
// kBbmColours[i], so the three arrays must keep the same order and length.
constexpr StatusPanel kBbmPanels[] = {
    {"pnlHbbmCOMM_WNG", "COMM_WNG", "Communication error occured during regular status checking."},
    {"pnlHbbmPOS_WNG", "POS_WNG",
     "Multiturn value is checked at a regular interval. Error was detected during this check. See POS_ERR. "
     "Position is still valid but it won’t be anymore on the next power on."},
    {"pnlHbbmSPEED_ERR", "SPEED_ERR",
     "Encoder’s position changed during initialization. This could cause an error at writing a new MT counter "
     "value."},
    {"pnlHbbmBAT_WNG", "BAT_WNG", "Battery voltage is near minimum level."},
    {"pnlHbbmBAT_ERR", "BAT_ERR", "Battery voltage is below required level."},
    {"pnlHbbmPOS_ERR", "POS_ERR", "General error in position."},
    {"pnlHbbmCOMM_ERR", "COMM_ERR",
     "Error at internal encoder communication. The cause for this could be physical damage on the "
     "communication lines or irregular intialization procedure."},
};
// Bits of the battery module status byte, in the order of kBbmPanels.
constexpr int kBbmBits[] = {6, 5, 4, 3, 2, 1, 0};
// For example BAT_ERR, index 4, follows bit 2 and turns red; BAT_WNG, index 3, follows bit 3 and
// turns orange.
constexpr C kBbmColours[] = {C::Orange, C::Orange, C::Orange, C::Orange, C::Red, C::Red, C::Red};

constexpr StatusPanel kBbm4Panels[] = {
    {"pnlHBBM4battLow", "Battery low", "Change the battery soon."},
    {"pnlHBBM4battErr", "No battery", "Replace the battery or check wiring."},
    {"pnlHBBM4systemMTerr", "MT system err",
     "Inspect mechanical mounting and encoder for damage. Cycle both power supplies and set new multiturn "
     "value.."},
    {"pnlHBBM4mtInvalid", "MT invalid", "Multiturn value might not be valid. Check mechanical installation."},
    {"pnlHBBM4overspeed", "Overspeed", "System moved too fast without main power supply. Apply new MT counter value."},
};
// Parallel to kBbm4Panels: "Battery low" follows bit 7 in orange, the other four bits 4, 3, 1 and
// 0 in red.
constexpr int kBbm4Bits[] = {7, 4, 3, 1, 0};
constexpr C kBbm4Colours[] = {C::Orange, C::Red, C::Red, C::Red, C::Red};

// BBM 4 status panels: the first condition that holds, red before orange
// before yellow; -1 for no such column. The error and warning panels follow
// the position frame and come after these.
struct Bbm4Row {
  const char* panel;
  int red, orange, yellow;
};
// For example pnlHmultiturn is red when bit 9 is set, otherwise orange for bit 15, otherwise
// yellow for bit 11, otherwise grey.
constexpr Bbm4Row kBbm4Rows[] = {
    {"pnlHmultiturn", 9, 15, 11},     {"pnlHTemperature", -1, 14, -1}, {"pnlHSignalLow", 6, 13, -1},
    {"pnlHSignalHigh", 5, 12, -1},    {"pnlHSpeed", -1, 10, -1},       {"pnlHAcceleration", 8, -1, -1},
    {"pnlHSystem", 4, -1, -1},        {"pnlHinternalComm", 1, -1, -1},
};

struct LogBit {
  int bit;
  const char* text;
};
// Walked in this order, one line per set bit, so the log lists warnings (bits 15 to 10) before
// errors (bits 9 to 1); bits 7, 3, 2 and 0 add no line.
constexpr LogBit kBbm4Log[] = {
    {15, "W: Multiturn b15"}, {14, "W: Temperature"}, {13, "W: Signal Low"}, {12, "W: Signal High"},
    {11, "W: Multiturn b11"}, {10, "W: High speed"},  {9, "E: Multiturn"},   {8, "E: Acceleration"},
    {6, "E: Signal Lost"},    {5, "E: Signal High"},  {4, "E: System"},      {1, "E: Internal comm"},
};

// A negative bit gives false, which is how a -1 column of kBbm4Rows never lights its panel.
bool Bit(uint32_t word, int bit) { return bit >= 0 && ((word >> bit) & 1u); }

// Combines width bytes of the register buffer, starting at offset at, through BigEndian.
uint32_t Word(const TBiSS_bank& b, int at, int width) { return static_cast<uint32_t>(BigEndian(b, at, width)); }

// One register value of width bytes; false after a failed read.
bool Read(AccessLayer& layer, uint8_t address, uint8_t width, uint32_t& value) {
  // On a failed read value is left as it was.
  if (!layer.ReadRegisters(address, width)) return false;
  value = Word(layer.RegisterBuffer, 0, width);
  return true;
}

// Stores the gap in live before the text is made, and marks airGapShown so the caller knows the
// signal bar can be drawn.
void ShowAirGap(double level, const HalgoStatusInput& in, TLiveStatus& live, const FormatSettings& format,
                HalgoStatusShown& shown) {
  live.AirGap = HalgoAirGap(level, in.RingMagnetSize);
  shown.SetText(kAirGap, HalgoAirGapText(live.AirGap, in.RingMagnetSize, format));
  shown.airGapShown = true;
}

void PanelsHalgo(uint16_t a, StatusShown& shown) {
  // Red when the error bit 9 and the given bit are both set, orange when the warning bit 8 and the
  // given bit are set, else grey; for 0x0280 (bits 9 and 7) Signal High is red and Signal Low
  // grey.
  auto either = [a](int bit) { return Bit(a, 9) && Bit(a, bit) ? C::Red : Bit(a, 8) && Bit(a, bit) ? C::Orange : C::Grey; };
  shown.SetPanel("pnlHAcceleration", Bit(a, 13) ? C::Red : C::Grey);
  shown.SetPanel("pnlHSafety", Bit(a, 12) ? C::Red : C::Grey);
  shown.SetPanel("pnlHError", Bit(a, 9) ? C::Red : C::Grey);
  shown.SetPanel("pnlHWarning", Bit(a, 8) ? C::Orange : C::Grey);
  shown.SetPanel("pnlHSignalHigh", either(7));
  shown.SetPanel("pnlHSignalLow", either(6));
  shown.SetPanel("pnlHTemperature", Bit(a, 5) ? C::Orange : C::Grey);
  shown.SetPanel("pnlHSpeed", Bit(a, 4) ? C::Orange : C::Grey);
  shown.SetPanel("pnlHmultiturn", either(3));
}

void PanelsBbm4(uint32_t status, const HalgoStatusInput& in, StatusShown& shown) {
  // Each row takes the first colour whose bit is set, checked red, then orange, then yellow.
  for (const Bbm4Row& row : kBbm4Rows) {
    C colour = C::Grey;
    if (Bit(status, row.red)) {
      colour = C::Red;
    } else if (Bit(status, row.orange)) {
      colour = C::Orange;
    } else if (Bit(status, row.yellow)) {
      colour = C::Yellow;
    }
    shown.SetPanel(row.panel, colour);
  }
  // Error and warning come from the position frame of this tick, not from the status word.
  shown.SetPanel("pnlHError", in.frameErrBit ? C::Red : C::Grey);
  shown.SetPanel("pnlHWarning", in.frameWarnBit ? C::Orange : C::Grey);
  // Lines are appended to whatever logLines already holds.
  for (const LogBit& l : kBbm4Log)
    if (Bit(status, l.bit)) shown.logLines.push_back(l.text);
}

// Registers are read one by one: status 0x4A, temperature 0x4C, velocity 0x4E, signal 0x51 (two
// bytes each) and battery module status 0x53 (one byte).
HalgoStatusShown ReadHalgo(AccessLayer& layer, const HalgoStatusInput& in, uint16_t& statusDelay, TLiveStatus& live,
                           const FormatSettings& format) {
  HalgoStatusShown shown;
  shown.ok = false;
  uint32_t status = 0, temperature = 0, velocity = 0, signal = 0, bbm = 0;
  if (!Read(layer, 0x4A, 2, status)) return shown;
  live.StatusWord = static_cast<int32_t>(status);
  shown.SetText(kStatus, "0x" + HexText(status, 4));
  if (!Read(layer, 0x4C, 2, temperature)) return shown;
  // Signed tenths of a degree: 0xFF9C is -100, shown as -10.0 °C.
  shown.SetText(kTemp, FormatNumber(static_cast<int16_t>(temperature) / 10.0, 4, 1, format) + " °C");
  if (!Read(layer, 0x4E, 2, velocity)) return shown;
  live.VelocityRaw = static_cast<int16_t>(velocity);
  // Tenths of a hertz: a raw 125 gives 12.5 Hz.
  live.Velocity = live.VelocityRaw / 10.0;
  shown.SetText(kVelocity, FormatNumber(live.Velocity, 4, 1, format) + " Hz");
  if (!Read(layer, 0x51, 2, signal)) return shown;
  live.SignalLevel = static_cast<int32_t>(signal);
  shown.SetText(kSignal, std::to_string(signal));
  if (!Read(layer, 0x53, 1, bbm)) return shown;
  shown.SetText(kBbmStatus, "0x" + HexText(bbm, 2));
  // For Halgo the raw signal level itself goes into the air-gap curve, and only once all five
  // reads succeeded.
  ShowAirGap(live.SignalLevel, in, live, format, shown);

  // The word is ORed in before the panels are set, so a bit seen once keeps its panel lit until
  // the caller clears statusDelay.
  statusDelay = static_cast<uint16_t>(statusDelay | status);
  PanelsHalgo(statusDelay, shown);
  for (std::size_t i = 0; i < std::size(kBbmPanels); ++i)
    shown.SetPanel(kBbmPanels[i].name, Bit(bbm, kBbmBits[i]) ? kBbmColours[i] : C::Grey);
  shown.ok = true;
  return shown;
}

HalgoStatusShown ReadBbm4(AccessLayer& layer, const HalgoStatusInput& in, TLiveStatus& live,
                          const FormatSettings& format) {
  HalgoStatusShown shown;
  shown.ok = false;
  uint32_t status = 0;
  // Four bytes of status, from 0x58 when the persistent status is asked for, else from 0x4A.
  if (!Read(layer, in.persistent ? 0x58 : 0x4A, 4, status)) return shown;
  live.StatusWord = static_cast<int32_t>(status);
  shown.SetText(kStatus, "0x" + HexText(status, 8));

  // One ten-byte read from 0x4E: temperature at offset 0 (2 bytes), signal level at 2 (4 bytes),
  // velocity at 6 (4 bytes).
  if (!layer.ReadRegisters(0x4E, 10)) return shown;
  const TBiSS_bank& b = layer.RegisterBuffer;
  // Signed whole degrees, unlike Halgo's tenths.
  live.Temperature = static_cast<int16_t>(Word(b, 0, 2));
  shown.SetText(kTemp, std::to_string(live.Temperature) + " °C");
  // Unsigned all the way: shifted by 12 bits every level fits the live record.
  const uint32_t signal = Word(b, 2, 4);
  // Tenths of rpm; the cast to int32 makes a set top bit a negative velocity.
  live.VelocityRaw = static_cast<int32_t>(Word(b, 6, 4));
  live.Velocity = live.VelocityRaw / 10.0;
  shown.SetText(kVelocity, FormatNumber(live.Velocity, 4, 1, format) + " rpm");
  shown.SetText(kSignal, Bbm4SignalLevelText(signal, format));
  // The air-gap curve takes the level shifted down 12 bits: 409600 becomes 100, which HalgoAirGap
  // scales back by 4096 under its square root.
  live.SignalLevel = static_cast<int32_t>(signal >> 12);
  ShowAirGap(live.SignalLevel, in, live, format, shown);
  // Panels and log lines are set before the battery read, so a failure at 0x5D returns them with
  // ok false.
  PanelsBbm4(status, in, shown);

  // Three bytes: battery module status, then the battery voltage, high byte first.
  if (!layer.ReadRegisters(0x5D, 3)) return shown;
  const uint8_t bbm = layer.RegisterBuffer[0];
  shown.SetText(kBbmStatus, "0x" + HexText(bbm, 2));
  for (std::size_t i = 0; i < std::size(kBbm4Panels); ++i)
    shown.SetPanel(kBbm4Panels[i].name, Bit(bbm, kBbm4Bits[i]) ? kBbm4Colours[i] : C::Grey);
  // Bytes 0x0C and 0xE4 give 12 * 256 + 228 = 3300 mV.
  const unsigned millivolts = layer.RegisterBuffer[1] * 256u + layer.RegisterBuffer[2];
  shown.SetText(kBattery, "Battery: " + std::to_string(millivolts) + " mV");
  shown.ok = true;
  return shown;
}

}  // namespace

HalgoStatusShown ReadHalgoStatus(AccessLayer& layer, const HalgoStatusInput& in, uint16_t& statusDelay,
                                 TLiveStatus& live, const FormatSettings& format) {
  // BBM 4 neither reads nor changes statusDelay.
  if (in.type == kTypeHalgoBbm4) return ReadBbm4(layer, in, live, format);
  return ReadHalgo(layer, in, statusDelay, live, format);
}

// The 12 and 16 mm magnets use cubic curves in x = sqrt(s * 4096); the 22 and 30 mm magnets use
// curves in ln s. With magnet 22 a level of 1 gives -2.345 * 0 + 25.06 = 25.06 mm.
double HalgoAirGap(double s, int32_t magnet) {
  const double x = std::sqrt(s * 4096.0);
  // The logarithmic curves have no value at 0: a level below 1 counts as 1.
  const double lnS = std::log(s < 1 ? 1.0 : s);
  switch (magnet) {
    case 12:
      return -9.48079314161128e-11 * x * x * x + 1.152548104716117e-6 * x * x - 0.005813222201102 * x +
             14.499253758576048;
    case 16:
      return -3.73436843455305e-11 * x * x * x + 6.334736113575181e-7 * x * x - 0.004080080421252 * x +
             13.493650604761813;
    case 22: return -2.345 * lnS + 25.06;
    case 30:
      // Three ranges for 30 mm: above 7400, above 650 up to 7400, and 650 or less.
      if (s > 7400) return -1.752 * lnS + 18.137;
      if (s > 650) return -1.739 * lnS + 17.624;
      return -2.782 * lnS + 24.45;
    default: return 0;
  }
}

std::string HalgoAirGapText(double airGap, int32_t magnet, const FormatSettings& format) {
  return "Air gap: " + FormatNumber(airGap, 5, 1, format) + " ±0.2 mm with magnet " + std::to_string(magnet) + " mm";
}

SignalBar HalgoSignalBar(double nominal, double airGap, int backgroundTop, int backgroundHeight) {
  SignalBar bar;
  // Rounded half to even; with a nominal gap of 1.0 mm, a gap of 0.8 mm and a 100-pixel background
  // the height is 0.2 * 70 + 50 = 64 and the top sits 36 pixels below the background's top.
  bar.height = RoundHalfEven((nominal - airGap) * 70.0 + backgroundHeight / 2.0);
  bar.top = backgroundTop + backgroundHeight - bar.height;
  return bar;
}

std::string Bbm4SignalLevelText(uint32_t signalLevel, const FormatSettings& format) {
  // The rounding step is 10 to the power of the rounded log10 of the level less 2, at least 100:
  // for 123456 the step is 1000, so 123.456 rounds to 123 and shows 123000; for 5000 it is 100,
  // giving 50 and 5000.
  double d = std::log10(static_cast<double>(signalLevel)) - 2;
  if (!(d >= 2)) d = 2;  // also a level of 0 (log10 gives minus infinity)
  const double step = std::pow(10.0, static_cast<double>(RoundHalfEven(d)));
  const double shown = static_cast<double>(RoundHalfEven(signalLevel / step)) * step;
  return FormatNumber(shown, 15, 0, format);
}

// Each span views a table of this file, so it stays valid for the whole program.
std::span<const StatusPanel> HalgoStatusPanels() { return kPanels; }
std::span<const StatusPanel> HalgoBbmPanels() { return kBbmPanels; }
std::span<const StatusPanel> HalgoBbm4Panels() { return kBbm4Panels; }

}  // namespace meridot
