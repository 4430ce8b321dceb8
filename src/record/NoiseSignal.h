#pragma once
// The signal level and velocity the noise analysis samples with
// "SignalLevel", read from each family's own registers.

#include <cstdint>

namespace meridot {

class AccessLayer;
struct TLiveStatus;

enum class NoiseSignalResult {
  Read,        // SignalLevel, VelocityRaw and Velocity were replaced
  NoSignal,    // a Sorel encoder: velocity read, no signal level exists
  ReadFailed,  // the previous values stay
};

// Kyrin-4: 10 bytes from 0x4E (signal bytes 2-5, velocity 6-9, signed).
// Halgo: velocity 2 bytes at 0x4E (signed, tenths), signal 2 bytes at 0x51.
// Halgo BBM 4: 10 bytes from 0x4E (signal bytes 2-5, velocity 6-9 in tenths
// of rpm). Sorel: velocity 4 bytes at 0x54, scaled by the part number's third
// letter; SignalLevel 0. Any other: 7 bytes from 0x4C (signal bytes 2-3,
// velocity 4-5, signed).
NoiseSignalResult ReadNoiseSignal(AccessLayer& layer, TLiveStatus& status);

}  // namespace meridot
