/*
 * Reads and decodes the self-calibration status once per tick and builds the panel colours,
 * progress and result text for the page. ReadSelfCalProgress reads the status source for the type
 * and hands the bytes to DecodeSelfCalStatus. It writes the decoded status back into the caller's
 * selfCalStatus. For some types it then adds eccentricity, angle and shift with estimates from
 * EstimateAccuracy. ApplyTo paints the returned SelfCalView onto a SelfCalPanels, and
 * SelfCalibrationProgress is the tick entry that takes its inputs from the monitor.
 */
#include "monitor/SelfCalProgress.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "biss/AccessLayer.h"
#include "monitor/Monitor.h"

namespace meridot {
namespace {

constexpr uint8_t kKyrin2StatusRegister = 0x52;
constexpr uint8_t kHalgoStatusRegister = 0x50;
constexpr uint8_t kCalibrationBank = 4;
constexpr int kBlockLength = 12;
constexpr uint32_t kFailedReadPauseMs = 100;

// Kyrin-2 builds from this one on report the measurement in bank 0.
constexpr uint32_t kKyrin2ResultsFromSvn = 2589;
constexpr uint8_t kKyrin2Eccentricity = 0x1B;
constexpr uint8_t kKyrin2Angle = 0x1D;
constexpr uint8_t kKyrin2Shift = 0x1F;

// Mask of the two counter bits, bits 0 and 1.
constexpr uint32_t kCounterBits = 3;

bool Bit(uint32_t status, int bit) { return (status >> bit) & 1u; }

IndicatorColour OnOff(bool on, IndicatorColour colour) { return on ? colour : IndicatorColour::Grey; }

// The byte at `at` is the high byte. Example: 0x01 0x2C gives 300.
uint16_t Be16(std::span<const uint8_t> b, std::size_t at) {
  return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

}  // namespace

bool HasSelfCalibration(uint8_t t) {
  return t == kTypeKyrin2 || t == kTypeHalgo || t == kTypeKyrin4 || t == kTypeHalgoBbm4 || t == kTypeSorelRotary ||
         t == kTypeSorelLinear;
}

// Kyrin-2 and Halgo have a one-byte status; every other type reads the full 12-byte bank block,
// including types without self-calibration.
int SelfCalStatusLength(uint8_t t) { return t == kTypeKyrin2 || t == kTypeHalgo ? 1 : kBlockLength; }

bool ReadSelfCalStatus(AccessLayer& layer, uint8_t t) {
  if (t == kTypeKyrin2) return layer.ReadRegisters(kKyrin2StatusRegister, 1);
  if (t == kTypeHalgo) return layer.ReadRegisters(kHalgoStatusRegister, 1);
  // Every type other than Kyrin-2 and Halgo reads bank 4 from 0x00.
  layer.SelectBank(kCalibrationBank);  // a refused selection shows in the read
  return layer.ReadRegisters(0x00, kBlockLength);
}

SelfCalDecoded DecodeSelfCalStatus(uint8_t t, std::span<const uint8_t> block, int32_t previousStatus,
                                   uint8_t counterStart, bool frameErrorBit) {
  SelfCalDecoded d;
  auto set = [&d](SelfCalPanel p, IndicatorColour c) { d.colours.emplace_back(p, c); };
  const bool narrow = t == kTypeKyrin2 || t == kTypeHalgo;
  // Sorel Linear, an empty block or a wide block shorter than four bytes decodes nothing. The
  // previous status is kept and the counter reads 0.
  if (t == kTypeSorelLinear || block.empty() || (!narrow && block.size() < 4)) {
    d.counter = 0;
    d.status = previousStatus;
  } else if (narrow) {
    d.status = block[0];
    d.counter = static_cast<uint8_t>(block[0] & kCounterBits);
  } else {
    // Wide status: the first four bytes as a big-endian word.
    const uint32_t s = (uint32_t{block[0]} << 24) | (uint32_t{block[1]} << 16) | (uint32_t{block[2]} << 8) | block[3];
    d.status = static_cast<int32_t>(s);
    d.counter = static_cast<uint8_t>(s & kCounterBits);
  }
  // The counter bits take no part in the zero test: with them the test could
  // only hold once the counter has wrapped to 0.
  const bool finished = d.counter != counterStart;
  d.complete = finished && (static_cast<uint32_t>(d.status) & ~kCounterBits) == 0;

  const auto s = static_cast<uint32_t>(d.status);
  if (narrow) {
    set(SelfCalPanel::Timeout, OnOff(Bit(s, 2), IndicatorColour::Red));
    set(SelfCalPanel::OutOfRange, OnOff(Bit(s, 3), IndicatorColour::Red));
    set(SelfCalPanel::ParamOutOfRange, OnOff(Bit(s, 4), IndicatorColour::Red));
    set(SelfCalPanel::NoCorrection, OnOff(Bit(s, 5), IndicatorColour::Orange));
    set(SelfCalPanel::UserErrMap, OnOff(Bit(s, 6), IndicatorColour::Lime));
    set(SelfCalPanel::Successful, OnOff(d.complete && !frameErrorBit, IndicatorColour::Lime));
  } else if (t != kTypeSorelLinear) {
    set(SelfCalPanel::Successful, Bit(s, 6)   ? IndicatorColour::Red
                                  : Bit(s, 4) ? IndicatorColour::Lime
                                              : IndicatorColour::Grey);
    set(SelfCalPanel::NoCorrection, OnOff(Bit(s, 5), IndicatorColour::Orange));
    set(SelfCalPanel::Timeout, OnOff(Bit(s, 8), IndicatorColour::Red));
    set(SelfCalPanel::OutOfRange, OnOff(Bit(s, 13), IndicatorColour::Red));
    set(SelfCalPanel::UserErrMap, OnOff(Bit(s, 20), IndicatorColour::Lime));
    set(SelfCalPanel::EncoderError, OnOff(Bit(s, 9), IndicatorColour::Red));
    set(SelfCalPanel::NumericalErr, OnOff(Bit(s, 12), IndicatorColour::Red));
    set(SelfCalPanel::RadialDisp, OnOff(Bit(s, 15), IndicatorColour::Red));
    set(SelfCalPanel::WriteErr, OnOff(Bit(s, 21), IndicatorColour::Red));
  }
  set(SelfCalPanel::Finished, OnOff(finished, IndicatorColour::Green));
  d.progress = d.complete ? 100 : 0;
  return d;
}

SelfCalEstimate EstimateAccuracy(uint16_t eccentricityUm, float ringDiameterMm, bool noCorrection) {
  SelfCalEstimate e;
  // The floor stays 0 when the eccentricity is 0, so before and after are both 0 then.
  if (eccentricityUm != 0) e.floor = std::exp(-0.029f * ringDiameterMm) * 0.0259f;
  const double floor = e.floor;
  double angle = 0;
  if (eccentricityUm != 0) {
    // An unknown ring size (0) gives the widest angle rather than 0 / 0.
    const double ratio = ringDiameterMm > 0 ? eccentricityUm / 1000.0 * 2.0 / ringDiameterMm : std::numeric_limits<double>::infinity();
    angle = std::atan(ratio) * 180.0 / std::numbers::pi;
  }
  // Example: 50 µm on a 100 mm ring gives a ratio of 0.001, about 0.0573°, plus a floor of about
  // 0.00143. That makes before about 0.0587° and after about 0.0098°, which is above the floor.
  e.before = angle + floor;
  e.after = e.before / 6.0;
  // A sixth of before never goes below what the ring allows.
  if (e.after < floor) e.after = floor;
  if (noCorrection) e.after = e.before;
  return e;
}

std::string SelfCalMeasurementLines(uint16_t eccentricityUm, uint16_t angleDeg, int16_t radialShiftUm) {
  return "Ring eccentricity: " + std::to_string(eccentricityUm) + " µm\r\n" +
         "Eccentricity angle: " + std::to_string(angleDeg) + " deg\r\n" +
         "Readhead radial shift: " + std::to_string(radialShiftUm) + " µm\r\n";
}

std::string SelfCalEstimateLines(const SelfCalEstimate& e, const FormatSettings& format) {
  return "Est. accuracy before calib.: ±" + FormatNumber(e.before, 5, 3, format) + "°\r\n" +
         "Est. accuracy after calib.: ±" + FormatNumber(e.after, 5, 3, format) + "°";
}

void SelfCalView::ApplyTo(SelfCalPanels& panels) const {
  // Only the panels in the list change; the rest keep their earlier colours.
  for (const auto& [panel, colour] : colours) panels.SetColour(panel, colour);
  panels.progress = progress;
  // Unset optional texts leave the labels as they were.
  if (resultText) panels.resultText = *resultText;
  if (noteText) panels.noteText = *noteText;
}

SelfCalStepResult SelfCalibrationProgress(TickContext& ctx) {
  return ReadSelfCalProgress(ctx.layer, ctx.host, ctx.format, ctx.monitor.SelfCalCounterStart,
                             ctx.monitor.PremerKodeRinga, ctx.monitor.LiveStatus.SelfCalStatus);
}

SelfCalStepResult ReadSelfCalProgress(AccessLayer& layer, Host& host, const FormatSettings& format,
                                      uint8_t counterStart, float ringDiameterMm, int32_t& selfCalStatus) {
  const uint8_t t = layer.EncoderType;
  SelfCalStepResult out;
  if (!HasSelfCalibration(t)) {
    // The error exit reports this text from the layer.
    layer.BissErrorText = kSelfCalUnknownTypeText;
    out.outcome = StepOutcome::ErrorExit;
    return out;
  }

  // A failed status read leaves the outcome Continue with no view, so the page keeps what it
  // shows.
  if (!ReadSelfCalStatus(layer, t)) {
    host.Sleep(kFailedReadPauseMs);
    // Input left over from the failed exchange is dropped before the next tick.
    layer.link.transport.PurgeInput(layer.link.InterfaceHandle());
    return out;
  }
  std::array<uint8_t, kBlockLength> block{};
  const auto length = static_cast<std::size_t>(SelfCalStatusLength(t));
  // Copies only the bytes of this type's source; the rest of the block stays zero.
  std::copy_n(layer.RegisterBuffer.begin(), length, block.begin());

  const SelfCalDecoded d = DecodeSelfCalStatus(t, std::span(block.data(), length), selfCalStatus, counterStart,
                                               layer.Position.ErrBit);
  // Stored before the result reads, so a later error exit still keeps the new status.
  selfCalStatus = d.status;
  SelfCalView& view = out.view.emplace();
  view.colours = d.colours;
  view.progress = d.progress;

  std::string text = "Counter: " + std::to_string(d.counter) + "\r\n";
  const auto s = static_cast<uint32_t>(d.status);
  if (t == kTypeKyrin2 && layer.Signature.FWverSVN >= kKyrin2ResultsFromSvn) {
    // The result registers are banked: bank 0 holds them.
    uint16_t values[3] = {};
    const uint8_t registers[3] = {kKyrin2Eccentricity, kKyrin2Angle, kKyrin2Shift};
    // A refused bank selection or a failed result read ends with a view that has colours and
    // progress but no texts.
    if (!layer.SelectBank(0)) {
      out.outcome = StepOutcome::ErrorExit;
      return out;
    }
    for (int i = 0; i < 3; ++i) {
      if (!layer.ReadRegisters(registers[i], 2)) {
        out.outcome = StepOutcome::ErrorExit;
        return out;
      }
      // Each read puts its two bytes at the start of RegisterBuffer, so offset 0 is read every
      // time.
      values[i] = Be16(layer.RegisterBuffer, 0);
    }
    // The shift register holds a signed value; the cast keeps a negative shift negative.
    text += SelfCalMeasurementLines(values[0], values[1], static_cast<int16_t>(values[2]));
    text += SelfCalEstimateLines(EstimateAccuracy(values[0], ringDiameterMm, Bit(s, 5)), format);
  }
  if (t == kTypeKyrin4 || t == kTypeSorelRotary) {
    // The measurement lies in bytes 6 to 11 of the status block: eccentricity, angle, then shift,
    // each as 16 bits big-endian.
    const uint16_t e = Be16(block, 6);
    text += SelfCalMeasurementLines(e, Be16(block, 8), static_cast<int16_t>(Be16(block, 10)));
    if (t == kTypeKyrin4)
      text += SelfCalEstimateLines(EstimateAccuracy(e, ringDiameterMm, Bit(s, 6) || Bit(s, 5)), format);
  }
  const bool shown = t == kTypeKyrin4 || t == kTypeKyrin2 || t == kTypeSorelRotary;
  // Other types, Halgo among them, show an empty result, so their Counter line is dropped. Kyrin-2
  // shows Counter even when its firmware is too old to report results.
  view.resultText = shown ? text : std::string();
  view.noteText = kSelfCalNoteText;
  return out;
}

}  // namespace meridot
