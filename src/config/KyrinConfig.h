#pragma once
// The Kyrin Config page: Read and Write of the Kyrin-2 configuration in
// bank 0 (which registers exist depends on the firmware build) and of the
// Kyrin-4 configuration in banks 4 and 3.

#include "config/ConfigSession.h"

namespace meridot {

// Firmware builds of Kyrin-2 from which the optional registers exist (each
// one above the number given).
inline constexpr uint32_t kSvnWriteProtect = 1522;   // read and write
inline constexpr uint32_t kSvnWriteProtectFixed = 9573;  // from here on not written
inline constexpr uint32_t kSvnMtArc = 2210;
inline constexpr uint32_t kSvnCalibrationArc = 2588;
inline constexpr uint32_t kSvnCalibrationTimeout = 9567;

// True for the types whose configuration the Kyrin page reads and writes.
inline bool HasKyrinConfiguration(uint8_t type) { return type == kTypeKyrin2 || type == kTypeKyrin4; }

// lblKC_MTarc: "±" + value x 90 / 64 (5 significant digits, 1 decimal) + " deg".
std::string MtArcText(unsigned value, const FormatSettings& format);

// btnKyrinconfigReadClick. Acts for Kyrin-2 OLD, Kyrin-2 and Kyrin-4 only.
// False when a register operation failed ("Error (...)" logged; the edits
// filled so far stay, the checksum line is not updated).
bool ReadKyrinConfig(ConfigSession& s);

// btnKyrinconfigWriteClick: guard, zero-range check, every field, store,
// restart, re-read.
ConfigOutcome WriteKyrinConfig(ConfigSession& s);

// The refusal for a type this page cannot configure; empty for Kyrin-2 and Kyrin-4.
std::string KyrinRefusal(uint8_t type);

}  // namespace meridot
