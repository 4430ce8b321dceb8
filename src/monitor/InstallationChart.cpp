/*
 * Keeps the series and axis ranges of the installation chart and fills them. Feed appends a
 * measured gap point at the folded angle, plus a CRC mark, once the single-turn has moved far
 * enough. cbKinstallDrawClick appends each reference level as a pair of points at 0 and 360
 * degrees, using gap = ln(signal) * K + N, and sets the axis ranges from them. Clearing empties
 * every series before drawing the levels again, and CopyDataText sums up the measured points.
 */
#include "monitor/InstallationChart.h"

#include <cmath>
#include <cstdlib>

#include "biss/EncoderSignature.h"
#include "biss/EncoderType.h"

namespace meridot {
namespace {

constexpr int64_t kStillCounts = 10;
constexpr double kCrcMarkBelowTop = 20;
constexpr double kAxisMargin = 50;

double Gap(double signal, float k, float n) { return std::log(signal) * k + n; }

std::string Integer(float v) { return std::to_string(RoundHalfEven(v)); }

}  // namespace

// Examples: 370 gives 10, 720 gives 360, -30 gives 330, -360 gives 0, and 360 stays 360.
double FoldAngle(double a) {
  if (a > 360) {
    const double r = std::fmod(a, 360.0);  // exact, in [0, 360)
    return r == 0 ? 360.0 : r;
  }
  if (a < 0) {
    const double r = std::fmod(a, 360.0) + 360.0;  // in (0, 360]
    // A tiny negative angle such as -1e-20 rounds to exactly 360 after the addition; the largest
    // double below 360 is returned then, so only true multiples of 360 give 0.
    if (r == 360.0) return std::fmod(a, 360.0) == 0 ? 0.0 : std::nextafter(360.0, 0.0);
    return r;
  }
  return a;
}

bool InstallationChart::Feed(const InstallFeed& f) {
  // A change of exactly 10 counts adds nothing; TestStOld is whatever the caller passes, nothing
  // here updates it.
  if (std::llabs(f.TestStOld - static_cast<int64_t>(f.ST_value)) <= kStillCounts) return false;
  // An angle that is no number has no place on the chart.
  if (!std::isfinite(f.Position_unit)) return false;
  const double angle = FoldAngle(f.Position_unit);
  serSignal.push_back({angle, f.AirGap, f.WarnBit ? kAirGapWarnColour : kAirGapPointColour});
  // CRC marks sit 20 below the current top of the left axis.
  if (f.ErrCRC) serPointErrWarn.push_back({angle, leftMax - kCrcMarkBelowTop, kCrcPointColour});
  return true;
}

void InstallationChart::cbKinstallDrawClick(const InstallReference& r) {
  leftMax = 10000;
  // Part numbers starting with QD115 on firmware below 9860 take 7000 as the highest signal level,
  // all others 19000.
  const bool oldQd115 = r.PartNumber.rfind("QD115", 0) == 0 && r.FWverSVN < 9860;
  const double g = Gap(oldQd115 ? 7000 : 19000, r.AirGapK, r.AirGapN);
  serAmplMax.push_back({0, g, kReferenceColour});
  serAmplMax.push_back({360, g, kReferenceColour});
  // A negative top-level gap moves the axis bottom 50 below it; otherwise the axis starts at 0.
  leftMin = g < 0 ? g - kAxisMargin : 0;
  const double w = Gap(kWarningSignal, r.AirGapK, r.AirGapN);
  serAmplWarning.push_back({0, w, kReferenceColour});
  serAmplWarning.push_back({360, w, kReferenceColour});
  const double e = Gap(kErrorSignal, r.AirGapK, r.AirGapN);
  serAmplError.push_back({0, e, kErrorLevelColour});
  serAmplError.push_back({360, e, kErrorLevelColour});
  leftMax = e + kAxisMargin;
  // A Tavo encoder spans STmaxCount times Resolution_unit along the bottom axis; any other type
  // spans 360 degrees.
  bottomMax = r.EncoderType == kTypeTavo ? static_cast<double>(r.STmaxCount) * r.Resolution_unit : 360;
}

void InstallationChart::btnKinstallClearClick(const InstallReference& ref) {
  // Drawing only appends, so without emptying first every clear would add a second pair to each
  // reference series.
  for (auto* s : {&serSignal, &serPointErrWarn, &serAmplMax, &serAmplWarning, &serAmplError}) s->clear();
  cbKinstallDrawClick(ref);
}

std::string InstallationChart::CopyDataText(const TEncoderSignature& s) const {
  std::string text = "Part number: " + s.PartNumber + "\r\nSerial number: " + s.SerialNumber +
                     "\r\nFW version: " + s.FWverStr + "\r\n";
  // Twenty points or fewer give only the identity lines and this message.
  if (serSignal.size() <= 20) return text + "Not enough data points recorded!\r\n";
  float min = 9999, max = -9999;
  double sum = 0;
  for (const auto& p : serSignal) {
    const auto y = static_cast<float>(p.y);
    if (y < min) min = y;
    if (y > max) max = y;
    sum += y;
  }
  const auto avg = static_cast<float>(sum / static_cast<double>(serSignal.size()));
  return text + "Min: " + Integer(min) + " µm\r\nMax: " + Integer(max) + " µm\r\nAvg: " + Integer(avg) + " µm\r\n";
}

AirGapZero lblKyrinairGapDblClick(float k, float n, double airGap, const FormatSettings& format) {
  AirGapZero z;
  // Only N changes: with N = 120.5 and a last gap of 35.2 the new N is 85.3, so that same signal
  // now yields 0.
  z.AirGapN = static_cast<float>(n - airGap);
  z.lblInstallCoeff = "K = " + FormatFixed(k, 5, 2, format) + "\r\nN = " + FormatFixed(z.AirGapN, 5, 2, format);
  return z;
}

}  // namespace meridot
