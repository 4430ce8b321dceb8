#pragma once
// Self-calibration progress and results: the loop's step while the
// Calibration page is in front. It reads the encoder's self-calibration
// status, decides the panel colours and the progress bar, and for the
// encoders that report them the eccentricity, angle and radial shift with
// the accuracy estimates.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "monitor/SelfCalPanels.h"
#include "monitor/TickHooks.h"
#include "tools/NumberFormat.h"

namespace meridot {

class AccessLayer;

// "CAL - Unknown encoder type)": the error text for a type without
// self-calibration (the error exit's line then ends in two parentheses).
inline constexpr const char* kSelfCalUnknownTypeText = "CAL - Unknown encoder type)";

// Types 2, 3, 7, 8, 9 and 10 have self-calibration.
bool HasSelfCalibration(uint8_t encoderType);

// Bytes of the status source read for a type: 1 for Kyrin-2 and Halgo, 12
// (bank 4 from 0x00) for the others.
int SelfCalStatusLength(uint8_t encoderType);

// Reads the status source of the type into RegisterBuffer: register 0x52
// (Kyrin-2), 0x50 (Halgo), or bank 4 from 0x00 (the bank selection's result
// is not looked at). False when the read failed.
bool ReadSelfCalStatus(AccessLayer& layer, uint8_t encoderType);

// The status decoded for the panels.
struct SelfCalDecoded {
  uint8_t counter = 0;     // completion counter, bits 0-1
  int32_t status = 0;      // the new SelfCalStatus
  bool complete = false;   // the completion test
  // Panels coloured by this status, in the order decided.
  std::vector<std::pair<SelfCalPanel, IndicatorColour>> colours;
  int progress = 0;        // 0 or 100
};

// Decodes a status block of the type (block holds SelfCalStatusLength bytes).
// The procedure counts as complete when the counter differs from the one
// recorded before the start and no status bit apart from the counter is
// set; "Calibration successful" of Kyrin-2 and Halgo further needs the
// frame's error bit clear. Sorel Linear decodes nothing: counter 0, the
// status keeps previousStatus.
SelfCalDecoded DecodeSelfCalStatus(uint8_t encoderType, std::span<const uint8_t> block, int32_t previousStatus,
                                   uint8_t counterStart, bool frameErrorBit);

// Accuracy estimates from the ring eccentricity, in degrees.
struct SelfCalEstimate {
  float floor = 0;   // best accuracy the ring allows (0 when the eccentricity is 0)
  double before = 0;
  double after = 0;
};
// noCorrection: the encoder corrected nothing, so After equals Before.
SelfCalEstimate EstimateAccuracy(uint16_t eccentricityUm, float ringDiameterMm, bool noCorrection);

// "Ring eccentricity: ", "Eccentricity angle: ", "Readhead radial shift: "
// lines, each ending with CR LF.
std::string SelfCalMeasurementLines(uint16_t eccentricityUm, uint16_t angleDeg, int16_t radialShiftUm);
// "Est. accuracy before calib.: ±..°" CR LF "Est. accuracy after calib.: ±..°".
std::string SelfCalEstimateLines(const SelfCalEstimate& e, const FormatSettings& format);

// What one run of the step leaves for the Calibration page.
struct SelfCalView {
  std::vector<std::pair<SelfCalPanel, IndicatorColour>> colours;
  int progress = 0;
  // lblSelfCalResult and lblSelfCalResultNote; not set when a result read
  // failed before the text was complete.
  std::optional<std::string> resultText;
  std::optional<std::string> noteText;

  void ApplyTo(SelfCalPanels& panels) const;
};

struct SelfCalStepResult {
  StepOutcome outcome = StepOutcome::Continue;
  std::optional<SelfCalView> view;  // nothing when the status read failed
};

// The step for the connected encoder. A failed status read pauses 100 ms
// without letting window events through, purges the input and changes
// nothing (ErrComm keeps the read's transport result); a failed result read
// or a type without self-calibration ends the tick through the error exit.
// Kyrin-2 results are read from bank 0, which is selected first.
SelfCalStepResult SelfCalibrationProgress(TickContext& ctx);
// The same outside a tick (the command-line tool): counterStart is the
// counter recorded before the start, ringDiameterMm the code-ring diameter,
// selfCalStatus the status kept between reads.
SelfCalStepResult ReadSelfCalProgress(AccessLayer& layer, Host& host, const FormatSettings& format,
                                      uint8_t counterStart, float ringDiameterMm, int32_t& selfCalStatus);

}  // namespace meridot
