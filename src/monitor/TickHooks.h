#pragma once
// The places in a tick where the page-specific work of later features runs:
// family status decoding, self-calibration progress, the debug readout and
// the recording lines. Each is an empty slot until its feature registers a
// function; an empty slot does nothing. The loop decides when a slot runs
// (encoder type, page in front, recording boxes); the function does its work
// and says whether the tick goes on.

#include <functional>

#include "monitor/TickInput.h"
#include "monitor/TickResult.h"
#include "tools/Host.h"
#include "tools/NumberFormat.h"

namespace meridot {

class AccessLayer;
class LoopWindow;
class Monitor;

// Everything a step may use. Texts, colours and log lines for controls the
// loop already shows go into result; a feature's own page applies the
// feature's own results.
struct TickContext {
  AccessLayer& layer;
  Monitor& monitor;
  LoopWindow& window;
  const TickInput& input;
  TickResult& result;
  Host& host;
  const FormatSettings& format;

  // A message raised by a step: shown without stopping the loop, or, while
  // an earlier loop message is still open, added to the diagnostic log.
  void LoopMessage(MessageKind kind, const std::string& text) {
    if (!host.ShowLoopMessage(kind, text)) result.AddLine(text);
  }
};

enum class StepOutcome {
  Continue,   // go on with the tick (a step may still leave Position.ErrComm
              // non-zero; the end of the tick then takes the error exit)
  ErrorExit,  // a failed register read: the tick ends through the error exit
};

using TickStep = std::function<StepOutcome(TickContext&)>;

enum class RecordingMode { Debug, Position, Detail };
using RecordingStep = std::function<StepOutcome(RecordingMode, TickContext&)>;

struct TickHooks {
  // Encoder type 1, 2 or 7 and the Kyrin status page in front, or the debug
  // or the detail recording on. Feeds the installation chart from inside.
  TickStep KyrinStatus;
  // The Calibration page in front, any encoder. A failed status read leaves
  // ErrComm non-zero and returns Continue.
  TickStep SelfCalibrationProgress;
  // Encoder type 1, 2 or 7 and the Kyrin debug page in front, or the debug
  // recording on (the programmatic click of btnKyrinDebugRead).
  TickStep KyrinDebugReadout;
  // Encoder type 3 or 8 and the Halgo status page in front, or the debug or
  // the detail recording on. Type 3 and type 8 blocks, in that order.
  TickStep HalgoStatus;
  // Encoder type 9 or 10 and the Sorel status page in front, or the detail
  // recording on.
  TickStep SorelStatus;
  // Once per checked recording box, in the order Debug, Position, Detail,
  // after a good frame: elapsed time, one line, stop when the time is up.
  // For Debug the loop has already sent "e" and shown its reply in lblRXe.
  RecordingStep RecordLine;
};

}  // namespace meridot
