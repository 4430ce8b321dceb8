#pragma once
// The fields of the two data-sheet banks that the tool keeps, and the texts
// the Encoder identification page shows for them. Pure: a bank in, values or
// text out.

#include <cstdint>
#include <string>

#include "biss/BissBank.h"
#include "tools/NumberFormat.h"

namespace meridot {

struct EdsCommonFields {
  uint16_t profileBank;    // byte 20
  uint8_t ch1DataLength;   // byte 21
  uint16_t userBankFirst;  // byte 2
  uint16_t userBankLast;   // byte 3
};

struct EdsProfileFields {
  // Multiturn bits (byte 10) and singleturn bits (coarse byte 12 + fine
  // byte 14), as the data sheet gives them; the frame split cuts them down to
  // its limits.
  int multiturnBits;
  int singleturnBits;
  // Bytes 20-23 and 24-27; 0 when the data sheet gives 2^31 or more.
  uint32_t signalPeriods;
  uint32_t interpolationCounts;
  int32_t minTemperature;  // bytes 48-49 minus 273
  int32_t maxTemperature;  // bytes 50-51 minus 273
  uint32_t maxCurrent;     // bytes 56-57
};

EdsCommonFields TakeEdsCommon(const TBiSS_bank& bank);
EdsProfileFields TakeEdsProfile(const TBiSS_bank& bank);

// Text of lblEDS1: one line per shown field, CR LF between them, none after
// the last ("BC_OFF: "). Real numbers with 4 significant digits, 2 decimals
// and thousands grouped, in the given number format.
std::string EdsCommonText(const TBiSS_bank& bank, const FormatSettings& format = {});
// Text of lblEDS2 for profile BP3: one line per field, each ending in CR LF.
std::string EdsProfileText(const TBiSS_bank& bank);
// "Checksum: " and byte 63 in decimal (the stored value).
std::string EdsChecksumText(const TBiSS_bank& bank);

}  // namespace meridot
