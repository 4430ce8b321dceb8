#pragma once
// What the monitoring loop needs from the window while a tick runs. The
// window implements it; tests implement it with a fake.

#include "monitor/TickInput.h"

namespace meridot {

class LoopWindow {
 public:
  virtual ~LoopWindow() = default;
  // The controls the loop reads, as they are now. The tick asks again after
  // the identification handlers ran (they may change the page in front and
  // the unit text).
  virtual TickInput CurrentInput() = 0;
  // The "Read" button of the direct registers: identification through the
  // access layer, then the window's pages follow. Its error exit clears
  // Monitor::EncoderConnected (the tick then ends through its error exit and
  // the next one identifies again) and enables initTimer when the last
  // transport result is below -1.
  virtual void btnReadDirectClick() = 0;
  // The "Read" button of the data sheet: reads and shows the EDS and sets the
  // frame lengths.
  virtual void btnReadEDSClick() = 0;
};

}  // namespace meridot
