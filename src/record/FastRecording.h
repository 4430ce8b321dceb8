#pragma once
// The super-fast recording: position frames read back to back for the whole
// duration, one line each, timed by the high-resolution stopwatch. The
// display is refreshed only as often as a person can follow it, not once per
// frame.

#include <cstdint>
#include <functional>
#include <string>

#include "record/RecordingFile.h"
#include "tools/NumberFormat.h"

namespace meridot {

class AccessLayer;
class Host;
struct TEncoderPosition;

// The display is refreshed at most this often during the recording.
constexpr double kFastDisplayEveryMs = 20.0;

struct FastRecordingResult {
  uint64_t samples = 0;
  double elapsedMs = 0;
  bool timedOut = false;       // a BiSS time-out ended the recording
  bool commFailed = false;     // a transport failure ended the recording
  std::string writeError;      // the file could not be written (the recording stopped)
  std::string finishedText;    // "FINISHED. Number of samples: ... Frame rate: ... Hz"
};

// count / elapsed ms x 1000, to the nearest integer (half to even); 0 when
// no time has passed.
int64_t FastFrameRate(uint64_t samples, double elapsedMs);
std::string FastFinishedText(uint64_t samples, double elapsedMs);

// Runs the recording into an open file (its first line already written):
// until durationMs has passed, the application terminates, a frame read
// fails, or a line cannot be written. show(position, elapsedMs) is called for
// the first frame, then at most every kFastDisplayEveryMs, and for the last
// frame. Closes the file.
FastRecordingResult RunFastRecording(AccessLayer& layer, Host& host, RecordingFile& file, double durationMs,
                                     const std::function<void(const TEncoderPosition&, double elapsedMs)>& show);

}  // namespace meridot
