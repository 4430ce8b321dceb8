#pragma once
// The BiSS CRC6 (x^6 + x + 1, start value 0) over a run of bits, most
// significant first, as the encoder computes it for its position frame.

#include <cstdint>

namespace meridot::sim {

// CRC over the lowest `bits` bits of value (bits at most 64).
uint8_t FrameCrc6(uint64_t value, int bits);

// The 64-bit left-aligned frame: multiturn, singleturn, error and warning
// (both sent as 0 when active), then the inverted CRC.
uint64_t BuildFrame(uint64_t multiturn, int mtLength, uint64_t singleturn, int stLength, bool errorActive,
                    bool warningActive);

}  // namespace meridot::sim
