#pragma once
// One register bank of a BiSS C encoder and the register map conventions the
// whole tool relies on.

#include <array>
#include <cstdint>

namespace meridot {

// 64 unsigned bytes: registers 0x00 to 0x3F of one bank, or the 64 direct
// registers 0x40 to 0x7F.
using TBiSS_bank = std::array<uint8_t, 64>;

constexpr uint8_t kBankSelectRegister = 0x40;
constexpr uint8_t kEdsBankRegister = 0x41;
constexpr uint8_t kProfileIdRegister = 0x42;
constexpr uint8_t kKeyRegister = 0x48;
constexpr uint8_t kCommandRegister = 0x49;
// The value written to the KEY register to unlock one command.
constexpr uint8_t kKeyUnlock = 0xB4;
// Profile BP3 in register 0x42.
constexpr uint8_t kProfileBP3 = 0x62;
// Bank numbers are 16-bit while unknown.
constexpr uint16_t kUnknownBank = 0xFFFF;

// A bank is consistent when the low 8 bits of the sum of bytes 0 to 62 equal
// byte 63.
inline bool BankChecksumOk(const TBiSS_bank& bank) {
  unsigned sum = 0;
  for (int i = 0; i < 63; ++i) sum += bank[i];
  return (sum & 0xFF) == bank[63];
}

// Big-endian unsigned value of count bytes starting at index first.
inline uint64_t BigEndian(const TBiSS_bank& bank, int first, int count) {
  uint64_t v = 0;
  for (int i = 0; i < count; ++i) v = (v << 8) | bank[first + i];
  return v;
}

}  // namespace meridot
