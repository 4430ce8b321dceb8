/*
 * Reads and decodes the status of a Kyrin encoder into a StatusShown and the shared TLiveStatus
 * record. ReadKyrinStatus picks the status register, selects bank 0 for the Kyrin-2 persistent
 * copy, reads the status word and then the value block, and hands the decoded registers to the
 * same three steps DecodeKyrinStatus uses on registers already read. ShowStatus writes the hex
 * word, ShowValues the temperature, signal, velocity and air gap, and ShowPanels colours the
 * panels and collects log lines from one of two bit tables. The Kyrin-4 table needs its row order,
 * because two panels take their colour from two bits each.
 */
#include "monitor/KyrinStatus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "biss/AccessLayer.h"
#include "biss/IdText.h"

namespace meridot {
namespace {

using C = IndicatorColour;

// Address read whenever the persistent copy is not asked for, whatever the type.
constexpr uint8_t kCurrentStatus = 0x4A;
constexpr uint8_t kPersistentKyrin2 = 0x2C;  // in bank 0
constexpr uint8_t kPersistentKyrin4 = 0x58;
constexpr uint8_t kBankSelect = 0x40;
constexpr uint8_t kBlockKyrin2 = 0x4C;  // 7 bytes: temperature, signal, velocity, unused
constexpr uint8_t kBlockKyrin4 = 0x4E;  // 10 bytes: temperature, signal (32), velocity (32)

constexpr const char* kStatus = "pnlKyrinstatus";
constexpr const char* kTemp = "pnlKyrintemp";
constexpr const char* kSignal = "pnlKyrinsignalLvl";
constexpr const char* kVelocity = "pnlKyrinvelocity";
constexpr const char* kAirGap = "lblKyrinairGap";

// Each panel either bit table names appears here with its caption; pnlKError and pnlKWarning are
// status bits on a Kyrin-2 and frame bits on a Kyrin-4.
constexpr StatusPanel kPanels[] = {
    {"pnlMultiturnErr", "Multiturn Err"},     {"pnlClipADC", "Ext Magn Field"},
    {"pnlAmplitudaHi", "Signal High"},        {"pnlAsicReset", "Sensor Init"},
    {"pnlSyncErr", "Sensor Err"},             {"pnlNoOffsetTable", "No Calibration"},
    {"pnlKError", "Error"},                   {"pnlKWarning", "Warning"},
    {"pnlAmplitudaWarn", "Signal Low"},       {"pnlAmplitudaErr", "Signal Lost"},
    {"pnlTemperaturaAsic", "Temerature"},     {"pnlVref_out_of_range", "Supply Err"},
    {"pnlInvalidPNcode", "Wrong Reading"},    {"pnlSkokPozicije", "Acc err/ Speed"},
};

// Kyrin-2 and OLD: one row per shown bit, top to bottom.
struct Kyrin2Bit {
  int bit;
  const char* panel;
  C set;
  const char* log;  // nullptr: the bit writes no line
};
// Each row recolours its panel on every call, to its set colour when the bit is 1 and to grey when
// it is 0. Bits 7 and 2 have no row, so they change no panel and write no line.
constexpr Kyrin2Bit kKyrin2Bits[] = {
    {15, "pnlMultiturnErr", C::LightRed, nullptr},
    {14, "pnlClipADC", C::Red, "E: Clipping"},
    {13, "pnlAmplitudaHi", C::Orange, "W: Signal High"},
    {12, "pnlAsicReset", C::Red, "E: Sensor Reset"},
    {11, "pnlSyncErr", C::Red, "E: Sync error"},
    {10, "pnlNoOffsetTable", C::Red, nullptr},
    {9, "pnlKError", C::Red, nullptr},
    {8, "pnlKWarning", C::Orange, nullptr},
    {6, "pnlAmplitudaWarn", C::Orange, "W: Signal low"},
    {5, "pnlAmplitudaErr", C::Red, "E: Signal lost"},
    {4, "pnlTemperaturaAsic", C::Orange, "W: Temperature"},
    {3, "pnlVref_out_of_range", C::Red, "E: Vref out of range"},
    {1, "pnlInvalidPNcode", C::Red, "E: Invalid decoding"},
    {0, "pnlSkokPozicije", C::Red, "E: Acceleration error"},
};

// Kyrin-4: rows applied in this order; a clear bit with no clear colour
// leaves the panel as the rows before made it. Two panels share two bits
// each, so an error bit (8, 7) wins over a warning bit (10, 11).
struct Kyrin4Bit {
  int bit;
  const char* panel;
  C set;
  std::optional<C> clear;
  const char* log;
};
// Worked case for a shared panel: with bits 10 and 8 both set, the row for bit 10 makes
// pnlSkokPozicije orange and the row for bit 8 then makes it red. With only bit 10 set it stays
// orange, and with neither set it is grey.
constexpr Kyrin4Bit kKyrin4Bits[] = {
    {10, "pnlSkokPozicije", C::Orange, std::nullopt, "W: High Speed"},
    {14, "pnlTemperaturaAsic", C::Orange, C::Grey, "W: Temperature"},
    {13, "pnlAmplitudaWarn", C::Orange, C::Grey, "W: Signal Low"},
    {12, "pnlAmplitudaHi", C::Orange, C::Grey, "W: Signal High"},
    {11, "pnlInvalidPNcode", C::Orange, std::nullopt, "W: Mag Pattern"},
    {9, "pnlMultiturnErr", C::LightRed, C::Grey, "E: Multiturn"},
    {8, "pnlSkokPozicije", C::Red, std::nullopt, "E: Acceleration"},
    {7, "pnlInvalidPNcode", C::Red, std::nullopt, "E: Mag Pattern"},
    {6, "pnlAmplitudaErr", C::Red, C::Grey, "E: Signal Lost"},
    {5, "pnlClipADC", C::Red, C::Grey, "E: Clipping"},
    {4, "pnlSyncErr", C::Red, C::Grey, "E: System"},
    {3, "pnlVref_out_of_range", C::Red, C::Grey, "E: Power Supply"},
    {2, "pnlNoOffsetTable", C::Red, C::Grey, "E: FactoryData"},
};

bool Bit(uint32_t word, int bit) { return (word >> bit) & 1u; }

// Takes width bytes of the buffer from offset at through BigEndian. Callers cast 2-byte signed
// fields to int16_t, so 0xFFFE becomes -2.
uint32_t Word(const TBiSS_bank& b, int at, int width) { return static_cast<uint32_t>(BigEndian(b, at, width)); }

void PanelsKyrin2(uint32_t status, StatusShown& shown) {
  // All panels are set first, then the log lines are added, in table order from bit 15 down to bit
  // 0.
  for (const auto& row : kKyrin2Bits) shown.SetPanel(row.panel, Bit(status, row.bit) ? row.set : C::Grey);
  for (const auto& row : kKyrin2Bits)
    if (row.log && Bit(status, row.bit)) shown.logLines.push_back(row.log);
}

void PanelsKyrin4(uint32_t status, const KyrinStatusInput& in, StatusShown& shown) {
  // The rows' own order decides the colours; the panels are listed in the
  // order the table first names them.
  C skok = C::Grey, pattern = C::Grey;
  for (const auto& row : kKyrin4Bits) {
    // Empty only for a shared-panel row whose bit is clear; the panel then keeps what the earlier
    // row gave it.
    std::optional<C> colour = Bit(status, row.bit) ? std::optional<C>(row.set) : row.clear;
    const std::string_view panel = row.panel;
    if (panel == "pnlSkokPozicije") {
      if (colour) skok = *colour;
      shown.SetPanel(row.panel, skok);
    } else if (panel == "pnlInvalidPNcode") {
      if (colour) pattern = *colour;
      shown.SetPanel(row.panel, pattern);
    } else {
      // Every row that does not share a panel has grey as its clear colour, so colour always holds
      // a value here.
      shown.SetPanel(row.panel, *colour);
    }
    // Logs each set bit, including both bits of a shared panel: bits 10 and 8 give both "W: High
    // Speed" and "E: Acceleration".
    if (Bit(status, row.bit)) shown.logLines.push_back(row.log);
  }
  // These two panels follow the position frame of this tick, not the status word.
  shown.SetPanel("pnlKError", in.frameErrBit ? C::Red : C::Grey);
  shown.SetPanel("pnlKWarning", in.frameWarnBit ? C::Orange : C::Grey);
}

void ClearValueTexts(StatusShown& shown) {
  // The air gap label is not among these, so an access that fails keeps the last air gap text.
  for (const char* c : {kStatus, kTemp, kSignal, kVelocity}) shown.SetText(c, "");
}

void ShowStatus(uint8_t type, uint32_t status, TLiveStatus& live, StatusShown& shown) {
  // The cast to int32_t stores a Kyrin-4 word that has bit 31 set as a negative number.
  live.StatusWord = static_cast<int32_t>(status);
  shown.SetText(kStatus, "0x" + HexText(status, type == kTypeKyrin4 ? 8 : 4));
}

void ShowValues(const KyrinStatusRegisters& regs, const KyrinStatusInput& in, TLiveStatus& live,
                const FormatSettings& format, StatusShown& shown) {
  shown.SetText(kTemp, std::to_string(regs.temperature));
  // A Kyrin-4 level above the signed 32-bit range is shown and used as read;
  // the live record keeps the largest value it can hold.
  live.SignalLevel = static_cast<int32_t>(std::min<uint32_t>(regs.signal, std::numeric_limits<int32_t>::max()));
  live.VelocityRaw = regs.velocity;
  // Kyrin velocity is not scaled: Velocity equals the raw register.
  live.Velocity = regs.velocity;
  shown.SetText(kSignal, std::to_string(regs.signal));
  // A signal of 0 is shown as "0" but stored as 1. The air gap formula also treats it as 1, so the
  // result is then N.
  if (live.SignalLevel < 1) live.SignalLevel = 1;
  live.AirGap = KyrinAirGap(regs.signal, in.AirGapK, in.AirGapN);
  shown.SetText(kAirGap, "Air gap: " + FormatNumber(live.AirGap, 5, 0, format) + " µm (±20 µm)");
  shown.SetText(kVelocity, FormatNumber(live.Velocity, 4, 0, format));
}

void ShowPanels(uint8_t type, uint32_t status, const KyrinStatusInput& in, StatusShown& shown) {
  if (type == kTypeKyrin4)
    PanelsKyrin4(status, in, shown);
  else
    PanelsKyrin2(status, shown);
}

}  // namespace

uint8_t KyrinStatusRegister(uint8_t type, bool persistent) {
  if (!persistent) return kCurrentStatus;
  // OLD (type 1) and Kyrin-2 share the persistent address 0x2C.
  return type == kTypeKyrin4 ? kPersistentKyrin4 : kPersistentKyrin2;
}

double KyrinAirGap(double signalLevel, float K, float N) {
  // Keeps the logarithm finite. Example: level 0 becomes 1, ln 1 = 0, so the gap is N. Level 1000
  // with K = 10 gives about 69.08 + N.
  const double level = signalLevel < 1 ? 1.0 : signalLevel;
  return std::log(level) * K + N;
}

StatusShown ReadKyrinStatus(AccessLayer& layer, const KyrinStatusInput& in, TLiveStatus& live,
                            const FormatSettings& format) {
  StatusShown shown;
  // Done first, so every failed exit returns these four texts empty.
  ClearValueTexts(shown);
  const bool kyrin4 = in.type == kTypeKyrin4;
  const uint8_t statusRegister = KyrinStatusRegister(in.type, in.persistent);
  const uint8_t width = kyrin4 ? 4 : 2;
  // Only the Kyrin-2/OLD persistent copy lives in bank 0. A failed bank write ends the read before
  // any register is read.
  if (statusRegister == kPersistentKyrin2 && !layer.WriteRegister(kBankSelect, 0)) {
    shown.ok = false;
    return shown;
  }
  if (!layer.ReadRegisters(statusRegister, width)) {
    shown.ok = false;
    return shown;
  }
  KyrinStatusRegisters regs;
  regs.status = Word(layer.RegisterBuffer, 0, width);
  // The status is shown before the value block is read. If the block read then fails, the result
  // has ok false but already carries the status text and live.StatusWord.
  ShowStatus(in.type, regs.status, live, shown);

  // Kyrin-4 block is 10 bytes: temperature at 0, signal at 2, velocity at 6. The Kyrin-2/OLD block
  // is 7 bytes: temperature at 0, signal at 2, velocity at 4.
  if (!layer.ReadRegisters(kyrin4 ? kBlockKyrin4 : kBlockKyrin2, kyrin4 ? 10 : 7)) {
    shown.ok = false;
    return shown;
  }
  const TBiSS_bank& b = layer.RegisterBuffer;
  // The temperature is the first two bytes, read as signed, for every type.
  regs.temperature = static_cast<int16_t>(Word(b, 0, 2));
  if (kyrin4) {
    regs.signal = Word(b, 2, 4);
    regs.velocity = static_cast<int32_t>(Word(b, 6, 4));
  } else {
    regs.signal = Word(b, 2, 2);
    regs.velocity = static_cast<int16_t>(Word(b, 4, 2));
  }
  ShowValues(regs, in, live, format, shown);
  ShowPanels(in.type, regs.status, in, shown);
  return shown;
}

StatusShown DecodeKyrinStatus(const KyrinStatusRegisters& regs, const KyrinStatusInput& in, TLiveStatus& live,
                              const FormatSettings& format) {
  StatusShown shown;
  ClearValueTexts(shown);
  ShowStatus(in.type, regs.status, live, shown);
  ShowValues(regs, in, live, format, shown);
  ShowPanels(in.type, regs.status, in, shown);
  return shown;
}

// A span over the static table, so it stays valid for the whole program.
std::span<const StatusPanel> KyrinStatusPanels() { return kPanels; }

}  // namespace meridot
