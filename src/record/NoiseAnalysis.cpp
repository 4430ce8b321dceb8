/*
 * Samples the single-turn position once per monitoring tick, and with signal also the velocity and
 * signal level. It stops early when the application terminates or the encoder is lost. It then
 * forms statistics over the samples actually taken and fetches the filter texts. NoiseReportText
 * turns those into tab-separated report lines ended by CR LF. The report is formatted with a comma
 * as decimal separator. The separator is then always set to "." afterwards, whatever it held
 * before.
 */
#include "record/NoiseAnalysis.h"

#include <vector>

#include "biss/AccessLayer.h"
#include "monitor/LiveStatus.h"
#include "record/NoiseSignal.h"
#include "tools/Host.h"

namespace meridot {

namespace {

// Encoders without a signal level get no "Sig Lvl:" line at all, only this note.
constexpr const char* kNoSignalNote = "(no signal level: this encoder does not report one)";

std::string Value(double v, const NoiseStatistics& s, const FormatSettings& f) {
  // Nothing sampled: no spread to report.
  if (s.count == 0) return "-";
  return FormatFixed(v, 10, 1, f);
}

}  // namespace

std::string NoiseProgressCaption(std::size_t i, std::size_t n) {
  // Example: i 249 of n 500 gives 250 x 100 / 500 = 50, shown as "50 %".
  if (n == 0) return "100 %";
  return std::to_string(RoundHalfEven(static_cast<double>(i + 1) * 100.0 / static_cast<double>(n))) + " %";
}

std::string NoiseReportText(const NoiseReportInput& in, const FormatSettings& f) {
  const NoiseStatistics& p = in.position;
  std::string r;
  auto line = [&r](const std::string& text) { r += text + "\r\n"; };
  line("filtri:\t" + in.positionFilter + " , " + in.velocityFilter);
  line("vzorcev:\t" + std::to_string(p.count));
  line("minn:\t" + Value(p.minimum, p, f));
  line("maxx:\t" + Value(p.maximum, p, f));
  line("raztros:\t" + Value(p.range, p, f));
  line("povprecje:\t" + Value(p.mean, p, f));
  // Six times the population standard deviation.
  line("6 sigma:\t" + Value(6 * p.sigma, p, f));
  if (in.withSignal) {
    const NoiseStatistics& v = in.velocity;
    // Encoders without a signal level get the note instead of a "Sig Lvl:" line.
    if (!in.signalAvailable)
      line(kNoSignalNote);
    else
      line("Sig Lvl:\t" + (v.count ? FormatFixed(in.signalSum / static_cast<double>(v.count), 6, 0, f) : "-"));
    line("Vel raztros:\t" + Value(v.range, v, f));
    line("Vel povprecje:\t" + Value(v.mean, v, f));
    line("Vel 6 sigma:\t" + Value(6 * v.sigma, v, f));
  }
  return r;
}

NoiseResult RunNoiseAnalysis(AccessLayer& layer, TLiveStatus& status, Host& host, FormatSettings& format,
                             bool withSignal, const NoiseFrontEnd& fe) {
  NoiseResult result;
  const std::size_t n = withSignal ? kNoiseSamplesWithSignal : kNoiseSamples;
  result.planned = n;
  std::vector<double> positions, velocities;
  positions.reserve(n);
  if (withSignal) velocities.reserve(n);
  NoiseReportInput in;
  in.planned = n;
  in.withSignal = withSignal;
  // Sorel encoders report no signal level.
  in.signalAvailable = !IsSorel(layer.EncoderType);

  // i counts from 1, so the caption's last value is (n + 1) x 100 / n, which rounds to 100 for
  // both sample counts.
  for (std::size_t i = 1; i <= n && !host.Terminating() && fe.Connected(); ++i) {
    fe.Tick();
    // A tick that lost the encoder took no sample.
    if (!fe.Connected()) break;
    if (withSignal) {
      ReadNoiseSignal(layer, status);
      in.signalSum += status.SignalLevel;
      velocities.push_back(status.Velocity);
    }
    positions.push_back(static_cast<double>(layer.Position.ST_value));
    if (fe.Progress) fe.Progress(NoiseProgressCaption(i, n));
  }
  // Fewer than planned when the run was cut short.
  result.taken = positions.size();
  in.position = ComputeNoiseStatistics(positions);
  in.velocity = ComputeNoiseStatistics(velocities);
  // With no FilterTexts hook the filter fields stay empty.
  if (fe.FilterTexts) std::tie(in.positionFilter, in.velocityFilter) = fe.FilterTexts();

  format.DecimalSeparator.assign(1, ',');
  result.report = NoiseReportText(in, format);
  format.DecimalSeparator.assign(1, '.');
  return result;
}

}  // namespace meridot
