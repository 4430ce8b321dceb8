#pragma once
// The encoder's cycle time over the last ten debug readings and its report.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/NumberFormat.h"

namespace meridot {

using CycleHistory = std::array<uint16_t, 10>;  // newest first

// Shifts the history by one place (the oldest drops out), puts cycleTime
// first and returns the smallest of the ten.
uint16_t PushCycleTime(CycleHistory& history, uint16_t cycleTime);

// "Encoder cycle time:\r\n" m "\r\n = " (m / clock MHz, nearest integer)
// " µs\r\n = " (clock MHz * 1000 / m, one decimal, grouped) " kHz". Nothing
// for m = 0 (the text stays as it was) or a clock that is not positive.
std::optional<std::string> CycleTimeText(uint16_t m, int32_t clockMhz, const FormatSettings& format);

}  // namespace meridot
