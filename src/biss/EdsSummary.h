#pragma once
// What the electronic data sheet leaves for the rest of the tool.

#include <cstdint>

#include "biss/BissBank.h"

namespace meridot {

struct TEdsSummary {
  uint16_t ProfileBank = kUnknownBank;    // common byte 20
  uint16_t UserBankFirst = kUnknownBank;  // common byte 2
  uint16_t UserBankLast = kUnknownBank;   // common byte 3
  uint8_t Ch1DataLength = 0;              // common byte 21
  bool CommonChecksumOk = false;
  bool ProfileChecksumOk = false;
  // Profile bytes 20-23 and 24-27; at most 2^31 - 1. A data sheet value of
  // 2^31 or more is kept as 0, which identification reports as invalid.
  uint32_t SignalPeriods = 0;
  uint32_t InterpolationCounts = 0;
  int32_t MinTemperature = 0;  // degrees Celsius
  int32_t MaxTemperature = 0;
  uint32_t MaxCurrent = 0;     // mA
};

}  // namespace meridot
