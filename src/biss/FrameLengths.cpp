/*
 * Keeps the frame-length and scale settings within their limits and derives from them the layer's
 * lengths, maximum counts and unit resolution. The singleturn handler ends by calling the
 * nominator handler, so a singleturn change also refreshes Resolution_unit. SetFrameLengths sets
 * both lengths, then runs the multiturn handler before the singleturn one.
 */
#include "biss/FrameLengths.h"

#include <algorithm>

#include "biss/PositionFrame.h"

namespace meridot {

int ClampMtLength(int64_t bits) { return static_cast<int>(std::clamp<int64_t>(bits, 0, kMaxMtLength)); }
int ClampStLength(int64_t bits) { return static_cast<int>(std::clamp<int64_t>(bits, 0, kMaxStLength)); }
int32_t ClampNominator(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, -10000000, 10000000));
}
int32_t ClampDenominator(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 1, 10000000)); }

void MtLengthChange(AccessLayer& layer) {
  layer.Settings.MtBits = ClampMtLength(layer.Settings.MtBits);
  layer.MtLength = static_cast<uint8_t>(layer.Settings.MtBits);
  // MTmaxCount is 2 to the power of the length: 24 bits gives 16777216, and 0 bits gives 1.
  layer.Position.MTmaxCount = uint32_t{1} << layer.MtLength;
}

void StLengthChange(AccessLayer& layer) {
  layer.Settings.StBits = ClampStLength(layer.Settings.StBits);
  layer.StLength = static_cast<uint8_t>(layer.Settings.StBits);
  // The 64-bit shift is needed because 32 singleturn bits give 4294967296.
  layer.Position.STmaxCount = uint64_t{1} << layer.StLength;
  // Any denominator set by hand is replaced here by the data-sheet product; a product of 0, such
  // as from an empty data sheet, becomes 1.
  layer.Settings.Denominator = ClampDenominator(static_cast<int64_t>(layer.EdsSummary.SignalPeriods) *
                                                static_cast<int64_t>(layer.EdsSummary.InterpolationCounts));
  NominatorChange(layer);
}

void NominatorChange(AccessLayer& layer) {
  layer.Settings.Nominator = ClampNominator(layer.Settings.Nominator);
  layer.Settings.Denominator = ClampDenominator(layer.Settings.Denominator);
  layer.Position.Resolution_unit =
      static_cast<double>(layer.Settings.Nominator) / static_cast<double>(layer.Settings.Denominator);
}

bool SetFrameLengths(AccessLayer& layer, int64_t mtBits, int64_t stBits) {
  layer.Settings.MtBits = ClampMtLength(mtBits);
  layer.Settings.StBits = ClampStLength(stBits);
  MtLengthChange(layer);
  StLengthChange(layer);
  // Compares the clamped values with the request: asking for 40 singleturn bits stores 32 and
  // returns false, and a negative length stores 0 and returns false.
  return layer.Settings.MtBits == mtBits && layer.Settings.StBits == stBits;
}

}  // namespace meridot
