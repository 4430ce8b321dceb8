#pragma once
// The installation chart of the Kyrin status page: the air gap over the
// rotation angle while the readhead is mounted, three reference levels (the
// closest gap the encoder can report, the warning and the error level), the
// "Copy data" statistics and the air-gap zero. The page draws what this
// holds.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/NumberFormat.h"

namespace meridot {

struct TEncoderSignature;

inline constexpr uint32_t kAirGapPointColour = 0x4566A3;  // serSignal, by default
inline constexpr uint32_t kAirGapWarnColour = 0xFFAA00;   // serSignal, frame warning bit set
inline constexpr uint32_t kCrcPointColour = 0xFF00FF;     // serPointErrWarn
inline constexpr uint32_t kReferenceColour = 0xFF8040;    // serAmplMax, serAmplWarning
inline constexpr uint32_t kErrorLevelColour = 0xFF0000;   // serAmplError

// Signal levels of the reference lines.
inline constexpr double kWarningSignal = 200;
inline constexpr double kErrorSignal = 70;

struct InstallChartPoint {
  double x = 0, y = 0;
  uint32_t rgb = kAirGapPointColour;
  friend bool operator==(const InstallChartPoint&, const InstallChartPoint&) = default;
};

// An angle brought into 0..360 degrees, in closed form: above 360 into
// (0, 360], below 0 into [0, 360), 0 to 360 unchanged.
double FoldAngle(double degrees);

// What one tick hands the chart.
struct InstallFeed {
  int64_t TestStOld = 0;     // single-turn of the last clean frame
  uint32_t ST_value = 0;     // single-turn of this frame
  double Position_unit = 0;  // position in user units (degrees)
  double AirGap = 0;         // micrometres
  bool WarnBit = false;
  bool ErrCRC = false;
};

// What the reference lines are drawn from.
struct InstallReference {
  std::string PartNumber;
  uint32_t FWverSVN = 0;
  float AirGapK = 0;
  float AirGapN = 0;
  uint8_t EncoderType = 2;
  uint64_t STmaxCount = 0;
  double Resolution_unit = 0;
};

class InstallationChart {
 public:
  // Adds a point when the single-turn moved by more than 10 counts since the
  // last clean frame; true when it did.
  bool Feed(const InstallFeed& feed);
  // "Draw " clicked (checked or not): appends the reference levels and sets
  // the axis ranges.
  void cbKinstallDrawClick(const InstallReference& ref);
  // "Clear chart": every series emptied, then the reference levels again.
  void btnKinstallClearClick(const InstallReference& ref);
  // "Copy data": the identity lines and the statistics of the measured gap.
  std::string CopyDataText(const TEncoderSignature& signature) const;

  std::vector<InstallChartPoint> serSignal;
  std::vector<InstallChartPoint> serPointErrWarn;
  std::vector<InstallChartPoint> serAmplMax;
  std::vector<InstallChartPoint> serAmplWarning;
  std::vector<InstallChartPoint> serAmplError;
  double leftMin = 0;
  double leftMax = 550;
  double bottomMin = 0;
  double bottomMax = 360;
};

// Air gap zero (double-click on the air-gap text): the gap of the last tick
// becomes 0 µm. The new N and the text of lblInstallCoeff.
struct AirGapZero {
  float AirGapN = 0;
  std::string lblInstallCoeff;
};
AirGapZero lblKyrinairGapDblClick(float airGapK, float airGapN, double airGap, const FormatSettings& format);

}  // namespace meridot
