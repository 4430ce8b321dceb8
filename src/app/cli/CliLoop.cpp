/*
 * Drives the shared Monitor one tick at a time for the commands, acting as the window the monitor
 * calls back into. The monitor's identification requests land in btnReadDirectClick and
 * btnReadEDSClick. Each tick's texts are kept by control name for Shown. Identify ticks until the
 * monitor reports a connected encoder.
 */
#include "app/cli/CliLoop.h"

#include <ostream>

#include "biss/EdsDisplay.h"
#include "diag/KyrinDebugReadout.h"
#include "monitor/StatusSteps.h"

namespace meridot::cli {

CliLoop::CliLoop(Context& c) : context(c), layer(c.link), monitor(layer, format) {
  layer.link.transport.ReplyTimeout = 500;
  input.Unit = layer.Settings.Unit;
  // The family status steps, as the status pages run them (current status).
  monitor.Hooks.KyrinStatus = [](TickContext& ctx) { return OutcomeOf(KyrinStatusStep(ctx, false, nullptr)); };
  monitor.Hooks.HalgoStatus = [](TickContext& ctx) { return OutcomeOf(HalgoStatusStep(ctx, false)); };
  monitor.Hooks.SorelStatus = [](TickContext& ctx) { return OutcomeOf(SorelStatusStep(ctx, false)); };
  // The debug readout the debug recording needs, selecting the debug bank itself.
  monitor.Hooks.KyrinDebugReadout = [this](TickContext& ctx) {
    const KyrinDebugView v = KyrinDebugRead(ctx.layer, ctx.monitor, tukey_, true);
    return v.outcome == KyrinDebugView::Outcome::Failed ? StepOutcome::ErrorExit : StepOutcome::Continue;
  };
}

void CliLoop::btnReadDirectClick() {
  identification = ReadDirectRegisters(layer);
  for (const auto& m : identification->messages) context.err << m << '\n';
  // Each value replaces the monitor's only when the read produced it; otherwise the earlier value
  // stays.
  if (identification->EncDolzinaKode) monitor.EncDolzinaKode = *identification->EncDolzinaKode;
  if (identification->EncClockMhz) monitor.EncClockMhz = *identification->EncClockMhz;
  window::FillTukeyWindow(monitor.EncDolzinaKode, tukey_);
  if (!identification->ok) monitor.EncoderConnected = false;
  // The unit is copied again because the read may change the layer's settings, and the next tick's
  // input must carry the new unit.
  input.Unit = layer.Settings.Unit;
}

void CliLoop::btnReadEDSClick() {
  const EdsDisplay eds = ReadEdsDisplay(layer, format);
  for (const auto& line : eds.logLines) context.err << line << '\n';
  input.Unit = layer.Settings.Unit;
}

TickResult CliLoop::Tick() {
  TickResult r = monitor.LoopTimerTimer(*this);
  // A later tick overwrites a control's text; controls that a tick does not touch keep their last
  // text.
  for (const auto& t : r.texts) shown_[t.control] = t.text;
  for (const auto& line : r.Lines()) {
    if (log) log(line);
    else context.err << line << '\n';
  }
  return r;
}

bool CliLoop::Identify(int tries) {
  for (int i = 0; i < tries && !monitor.EncoderConnected; ++i) {
    const TickResult r = Tick();
    // Stops early when the tick asks to go back to the init timer; the result then depends on
    // EncoderConnected alone, and with tries 0 no tick runs at all.
    if (r.next == NextTimer::InitTimer) break;
  }
  if (monitor.EncoderConnected) return true;
  context.err << "Error: no encoder answers" << (layer.BissErrorText.empty() ? "" : " (" + layer.BissErrorText + ")")
              << '\n';
  return false;
}

std::string CliLoop::Shown(const std::string& control) const {
  const auto it = shown_.find(control);
  return it == shown_.end() ? std::string() : it->second;
}

}  // namespace meridot::cli
