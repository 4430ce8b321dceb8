/*
 * Computes the BiSS CRC6 one 6-bit chunk at a time through a 64-entry table built at compile time,
 * feeding chunks most significant first and starting from 0.
 */
#include "biss/Crc6.h"

#include <array>

namespace meridot {
namespace {

// T[x] = x * x^6 modulo x^6 + x + 1, built once at compile time.
constexpr std::array<uint8_t, 64> MakeTable() {
  std::array<uint8_t, 64> t{};
  for (unsigned x = 0; x < 64; ++x) {
    unsigned r = x << 6;
    // Long division by 0x43 (x^6 + x + 1): clearing bits 11 down to 6 leaves the 6-bit remainder.
    for (int bit = 11; bit >= 6; --bit)
      if (r & (1u << bit)) r ^= 0x43u << (bit - 6);
    t[x] = static_cast<uint8_t>(r);
  }
  return t;
}

constexpr std::array<uint8_t, 64> kTable = MakeTable();
static_assert(kTable[1] == 0x03 && kTable[3] == 0x05 && kTable[8] == 0x18 && kTable[63] == 0x02);

}  // namespace

uint8_t Crc6(unsigned chunkCount, uint64_t value) {
  uint8_t c = 0;
  for (unsigned i = chunkCount; i-- > 0;) {
    const unsigned shift = 6 * i;
    // Chunks lying wholly above bit 63 read as 0, so a chunkCount above 11 only feeds zero chunks.
    const uint8_t k = shift < 64 ? static_cast<uint8_t>((value >> shift) & 0x3F) : 0;
    c = kTable[c ^ k];
  }
  return c;
}

}  // namespace meridot
