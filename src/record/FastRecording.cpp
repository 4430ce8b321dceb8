/*
 * Runs the super-fast recording loop. Each pass reads one position frame, notes a transport
 * failure or BiSS time-out, counts the sample and measures elapsed time. It then may refresh the
 * display and appends a line that the file holds in its buffer (flushNow false). The frame that
 * ends the run is still counted, shown and written before the loop leaves. The file is always
 * closed at the end, and a close error is kept only when no write error came first.
 */
#include "record/FastRecording.h"

#include "biss/AccessLayer.h"
#include "record/RecordingLines.h"
#include "tools/Host.h"

namespace meridot {

int64_t FastFrameRate(uint64_t samples, double elapsedMs) {
  // The negated test also returns 0 for NaN. Example: 5000 samples in 2500 ms give 5000 / 2500 x
  // 1000 = 2000 Hz.
  if (!(elapsedMs > 0)) return 0;
  return RoundHalfEven(static_cast<double>(samples) / elapsedMs * 1000.0);
}

std::string FastFinishedText(uint64_t samples, double elapsedMs) {
  return "FINISHED. Number of samples: " + std::to_string(samples) +
         ". Frame rate: " + std::to_string(FastFrameRate(samples, elapsedMs)) + " Hz";
}

FastRecordingResult RunFastRecording(AccessLayer& layer, Host& host, RecordingFile& file, double durationMs,
                                     const std::function<void(const TEncoderPosition&, double)>& show) {
  FastRecordingResult r;
  const TEncoderPosition& p = layer.Position;
  const double start = host.StopwatchMs();
  // Starting 20 ms in the past makes the first frame pass the refresh test at elapsed 0.
  double lastShown = -kFastDisplayEveryMs;
  bool stop = false;
  for (;;) {
    layer.ReadPosition();
    if (p.ErrComm != 0) {
      r.commFailed = true;
      stop = true;
    } else if (p.ErrTimeout) {
      r.timedOut = true;
      stop = true;
    }
    ++r.samples;
    const double elapsed = host.StopwatchMs() - start;
    r.elapsedMs = elapsed;
    // Decided before the write so the closing frame is both shown and written.
    const bool leaving = stop || elapsed > durationMs || host.Terminating();
    if (show && (leaving || elapsed - lastShown >= kFastDisplayEveryMs)) {
      show(p, elapsed);
      lastShown = elapsed;
    }
    if (!file.WriteLine(FastLine(elapsed, p), false)) {
      r.writeError = file.Error();
      break;
    }
    if (leaving) break;
  }
  if (!file.Close() && r.writeError.empty()) r.writeError = file.Error();
  // Measured again after Close, so the rate includes the final flush.
  r.elapsedMs = host.StopwatchMs() - start;
  r.finishedText = FastFinishedText(r.samples, r.elapsedMs);
  return r;
}

}  // namespace meridot
