#pragma once
// The position noise analysis: the singleturn position of a resting encoder
// sampled through the monitoring loop, optionally with the signal level and
// velocity, and the report of its spread.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "record/NoiseStatistics.h"
#include "tools/NumberFormat.h"

namespace meridot {

class AccessLayer;
class Host;
struct TLiveStatus;

constexpr std::size_t kNoiseSamples = 5000;
constexpr std::size_t kNoiseSamplesWithSignal = 500;

// What the analysis asks of its front end.
struct NoiseFrontEnd {
  // One monitoring tick, then the window's pending events.
  std::function<void()> Tick;
  // The loop still has an encoder (EncoderConnected).
  std::function<bool()> Connected;
  // The button caption during the run ("37 %").
  std::function<void(const std::string&)> Progress;
  // Runs the Kyrin configuration read and gives the texts of the position
  // and velocity filter fields.
  std::function<std::pair<std::string, std::string>()> FilterTexts;
};

struct NoiseReportInput {
  std::string positionFilter, velocityFilter;
  std::size_t planned = 0;   // samples asked for
  NoiseStatistics position;  // over the samples taken
  bool withSignal = false;
  bool signalAvailable = true;  // false for encoders with no signal level (Sorel)
  double signalSum = 0;
  NoiseStatistics velocity;
};

// "(i + 1) x 100 / N" to the nearest integer and " %".
std::string NoiseProgressCaption(std::size_t i, std::size_t n);

// The report, lines ended by CR LF, numbers with the decimal separator the
// format holds.
std::string NoiseReportText(const NoiseReportInput& in, const FormatSettings& format);

struct NoiseResult {
  std::string report;
  std::size_t taken = 0;
  std::size_t planned = 0;
};

// The whole analysis. Samples while i <= N, the application is not
// terminating and the encoder is connected; forms the statistics over the
// samples taken; composes the report with "," as decimal separator and sets
// the program-wide separator back to "." afterwards.
NoiseResult RunNoiseAnalysis(AccessLayer& layer, TLiveStatus& status, Host& host, FormatSettings& format,
                             bool withSignal, const NoiseFrontEnd& frontEnd);

}  // namespace meridot
