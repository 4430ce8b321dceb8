/*
 * Tracks the smallest encoder cycle time of the last ten readings and turns it into a text with
 * the time and rate derived from the encoder clock.
 */
#include "diag/CycleTime.h"

#include <algorithm>

namespace meridot {

uint16_t PushCycleTime(CycleHistory& history, uint16_t cycleTime) {
  std::copy_backward(history.begin(), history.end() - 1, history.end());
  history[0] = cycleTime;
  return *std::min_element(history.begin(), history.end());
}

std::optional<std::string> CycleTimeText(uint16_t m, int32_t clockMhz, const FormatSettings& format) {
  if (m == 0 || clockMhz <= 0) return std::nullopt;
  const double clock = clockMhz;
  // For example, m = 480 at 48 MHz gives 10 µs and 100.0 kHz.
  return "Encoder cycle time:\r\n" + std::to_string(m) + "\r\n = " + std::to_string(RoundHalfEven(m / clock)) +
         " µs\r\n = " + FormatNumber(clock * 1000.0 / m, 17, 1, format) + " kHz";
}

}  // namespace meridot
