#pragma once
// The change handlers of the Encoder Position page's settings: frame
// lengths, nominator and denominator. Identification and the data sheet use
// them too, so a length reaches the frame split only through these limits:
// multiturn 0 to 24 bits, singleturn 0 to 32 bits (together at most 56).

#include <cstdint>

#include "biss/AccessLayer.h"

namespace meridot {

int ClampMtLength(int64_t bits);
int ClampStLength(int64_t bits);
int32_t ClampNominator(int64_t value);
int32_t ClampDenominator(int64_t value);

// Settings.MtBits changed: MtLength and MTmaxCount follow.
void MtLengthChange(AccessLayer& layer);
// Settings.StBits changed: StLength and STmaxCount follow; the denominator
// becomes signal periods x interpolation counts of the data sheet (within
// 1 to 10000000); then the nominator change.
void StLengthChange(AccessLayer& layer);
// Settings.Nominator or Settings.Denominator changed: Resolution_unit follows.
void NominatorChange(AccessLayer& layer);
// Puts both lengths into the settings (within their limits) and runs the
// multiturn and then the singleturn handler. True when the requested lengths
// were taken as they are, false when they had to be cut down.
bool SetFrameLengths(AccessLayer& layer, int64_t mtBits, int64_t stBits);

}  // namespace meridot
