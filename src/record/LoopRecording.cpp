/*
 * Runs the loop-mode recordings one tick at a time. Open starts a file with its header and
 * remembers the mode only on success. RecordLine then writes one line per tick, but only for that
 * mode. The elapsed time counts from the tick given to Started. A write failure closes the file
 * and clears the mode, so later ticks do nothing until a new Open.
 */
#include "record/LoopRecording.h"

#include "biss/AccessLayer.h"
#include "monitor/Monitor.h"
#include "tools/NumberFormat.h"

namespace meridot {

std::string ElapsedSecondsText(double elapsedMs, const FormatSettings& format) {
  // Milliseconds become seconds before formatting with one decimal.
  return FormatNumber(elapsedMs / 1000.0, 15, 1, format) + " seconds";
}

DebugRecordFields DebugFieldsOf(const TKyrinDebug& d) {
  DebugRecordFields f;
  f.k1 = d.Kyrindbg_k1;
  f.k2 = d.Kyrindbg_k2;
  f.ResetCnt = d.Kyrindbg_ResetCnt;
  f.CycleTime = d.Kyrindbg_CycleTime;
  f.IzbranDekod = d.Kyrindbg_IzbranDekod;
  f.komparacijski_nivo = d.Kyrindbg_komparacijski_nivo;
  f.komp_warning = d.Kyrindbg_komp_warning;
  // Copies only as many entries as both arrays hold.
  for (std::size_t i = 0; i < f.MIS.size() && i < d.Kyrindbg_MIS.size(); ++i) f.MIS[i] = d.Kyrindbg_MIS[i];
  return f;
}

bool LoopRecording::Open(RecordingMode mode, const std::string& path, uint8_t encoderType) {
  // Reopening first drops any earlier file and mode.
  Close();
  error_.clear();
  encoderType_ = encoderType;
  // Taken from the encoder type before the header, which depends on the same type.
  MisSensors = MisSensorsFor(encoderType);
  // On failure the file is closed and mode_ stays unset, so RecordLine writes nothing.
  if (!file_.Create(path) || !file_.WriteLine(LoopHeader(mode, encoderType))) {
    error_ = file_.Error();
    file_.Close();
    return false;
  }
  mode_ = mode;
  return true;
}

bool LoopRecording::Close() {
  // The mode is cleared even when the close fails.
  mode_.reset();
  if (!file_.IsOpen()) return true;
  if (file_.Close()) return true;
  error_ = file_.Error();
  return false;
}

StepOutcome LoopRecording::RecordLine(RecordingMode mode, TickContext& ctx) {
  // A box checked while no file is open (its opening failed) writes nothing.
  if (!file_.IsOpen() || mode_ != mode) return StepOutcome::Continue;
  const TEncoderPosition& p = ctx.layer.Position;
  // Unsigned subtraction keeps the difference right across a wrap of the tick counter.
  const uint32_t elapsed = ctx.host.TickCount() - ShraniStartTick;
  if (window.ShowElapsed) window.ShowElapsed(ElapsedSecondsText(elapsed, ctx.format));

  // Prefers a text this tick set, then what the window shows, else empty.
  auto shown = [&](const std::string& control) -> std::string {
    if (auto t = ctx.result.TextOf(control)) return *t;
    return window.DisplayText ? window.DisplayText(control) : std::string();
  };
  LoopLineCommon common{elapsed, p.RxData, shown("lblPosMT"), shown("lblPosST"), ctx.result.flagsText};
  StatusDisplayTexts status;
  // Position lines carry no status texts.
  if (mode != RecordingMode::Position)
    for (const char* name : StatusDisplayNames()) SetStatusDisplayText(status, name, shown(name));
  DebugRecordFields debug;
  // Debug fields come from the window's hook when it is set, else from the monitor's last readout.
  if (mode == RecordingMode::Debug) debug = window.DebugFields ? window.DebugFields() : DebugFieldsOf(ctx.monitor.KyrinDebug);

  if (!file_.WriteLine(LoopLine(mode, encoderType_, common, status, debug, MisSensors))) {
    error_ = file_.Error();
    file_.Close();
    mode_.reset();
    if (window.WriteFailed) window.WriteFailed(mode, error_);
    return StepOutcome::Continue;
  }
  // A duration below 1 means no limit. With 20 s, TimeUp fires once elapsed passes 20000 ms, and
  // again on every later tick while the file stays open.
  if (DurationSeconds >= 1 && elapsed > static_cast<uint32_t>(DurationSeconds) * 1000u && window.TimeUp)
    window.TimeUp(mode);
  return StepOutcome::Continue;
}

}  // namespace meridot
