#pragma once
// BiSS CRC6 (polynomial x^6 + x + 1) over 6-bit chunks, one table lookup each.

#include <cstdint>

namespace meridot {

// CRC over the chunkCount lowest 6-bit chunks of value, most significant
// chunk first, starting from 0. The result is the CRC before the inversion
// the encoder applies on the wire.
uint8_t Crc6(unsigned chunkCount, uint64_t value);

}  // namespace meridot
