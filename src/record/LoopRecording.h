#pragma once
// The three loop-mode recordings (position, detail, debug): opening the file
// with its first line, one line per good tick of the monitoring loop, and the
// end when the duration is over. One file is open at a time; the window's
// check boxes lock each other so that only one mode runs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "monitor/TickHooks.h"
#include "record/RecordingFile.h"
#include "record/RecordingLines.h"

namespace meridot {

class LoopRecording {
 public:
  // What the recording asks of the window while a tick writes a line.
  struct Window {
    // The text a status display shows now (used when the tick itself did
    // not set it).
    std::function<std::string(const std::string& control)> DisplayText;
    // The last debug readout; unset: the monitor's (the loop's readout step
    // keeps it fresh while the debug recording runs).
    std::function<DebugRecordFields()> DebugFields;
    // lblShraniElapsedTimeMs.
    std::function<void(const std::string&)> ShowElapsed;
    // The duration is over: uncheck the mode's box (which calls Stop).
    std::function<void(RecordingMode)> TimeUp;
    // A line could not be written: the message names the file and the
    // reason; uncheck the mode's box.
    std::function<void(RecordingMode, const std::string& message)> WriteFailed;
  };

  // Opens the file and writes its first line; ShraniStartTick is then taken
  // by Started. False with the reason in Error().
  bool Open(RecordingMode mode, const std::string& path, uint8_t encoderType);
  // The file is ready: the elapsed time counts from tick.
  void Started(uint32_t tick) { ShraniStartTick = tick; }
  // Closes the file; false with Error() when what was held could not be
  // written.
  bool Close();
  bool IsOpen() const { return file_.IsOpen(); }
  std::optional<RecordingMode> Mode() const { return mode_; }
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return file_.Path(); }

  // The monitoring loop's recording step (TickHooks::RecordLine).
  StepOutcome RecordLine(RecordingMode mode, TickContext& ctx);

  // seCasShranjevanja: seconds, 0 = no limit.
  int DurationSeconds = 20;
  uint32_t ShraniStartTick = 0;
  uint8_t MisSensors = 53;
  Window window;

 private:
  RecordingFile file_;
  std::optional<RecordingMode> mode_;
  uint8_t encoderType_ = 0;
  std::string error_;
};

struct TKyrinDebug;
// The debug line's fields from the monitor's last debug readout.
DebugRecordFields DebugFieldsOf(const TKyrinDebug& debug);

// "12.3 seconds": elapsed milliseconds as seconds with one decimal and
// grouped thousands.
std::string ElapsedSecondsText(double elapsedMs, const FormatSettings& format);

}  // namespace meridot
