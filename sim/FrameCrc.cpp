/*
 * Builds the position frame: multiturn and singleturn data, two status bits sent as 0 when active,
 * and an inverted CRC6, packed into 64 bits with the first bit at the top.
 */
#include "sim/FrameCrc.h"

namespace meridot::sim {

uint8_t FrameCrc6(uint64_t value, int bits) {
  uint8_t crc = 0;
  for (int i = bits - 1; i >= 0; --i) {
    const unsigned in = static_cast<unsigned>((value >> i) & 1u);
    const unsigned feedback = ((crc >> 5) & 1u) ^ in;
    crc = static_cast<uint8_t>((crc << 1) & 0x3F);
    // Feedback XORs 0x03, the x + 1 terms of the polynomial, into the shifted 6-bit register.
    if (feedback) crc ^= 0x03;
  }
  return crc;
}

uint64_t BuildFrame(uint64_t multiturn, int mtLength, uint64_t singleturn, int stLength, bool errorActive,
                    bool warningActive) {
  const int length = mtLength + stLength;
  const uint64_t stMask = stLength >= 64 ? ~0ull : ((1ull << stLength) - 1);
  const uint64_t mtMask = mtLength >= 64 ? ~0ull : ((1ull << mtLength) - 1);
  const uint64_t data = mtLength > 0 ? (((multiturn & mtMask) << stLength) | (singleturn & stMask)) : (singleturn & stMask);
  const uint64_t status = (errorActive ? 0u : 2u) | (warningActive ? 0u : 1u);
  const uint64_t crcInput = (data << 2) | status;
  const uint64_t sentCrc = (~FrameCrc6(crcInput, length + 2)) & 0x3Fu;
  const uint64_t v = (crcInput << 6) | sentCrc;
  // The frame is length + 8 bits, so shifting by 56 - length puts its first bit at bit 63: 16 + 19
  // bits give a shift of 21.
  return v << (56 - length);
}

}  // namespace meridot::sim
