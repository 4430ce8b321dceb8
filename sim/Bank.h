#pragma once
// One 64-byte register bank and the byte helpers the encoder model uses.

#include <array>
#include <cstdint>
#include <string_view>

namespace meridot::sim {

using Bank = std::array<uint8_t, 64>;

// Low 8 bits of the sum of bytes 0 to 62: what byte 63 holds in a
// consistent bank.
inline uint8_t BankSum(const Bank& b) {
  unsigned s = 0;
  for (int i = 0; i < 63; ++i) s += b[i];
  return static_cast<uint8_t>(s);
}

// Low 8 bits of the sum of all 64 bytes (the error-map bank checksum).
inline uint8_t FullBankSum(const Bank& b) {
  unsigned s = 0;
  for (uint8_t v : b) s += v;
  return static_cast<uint8_t>(s);
}

inline void FixChecksum(Bank& b) { b[63] = BankSum(b); }

// Big-endian store of the low `width` bytes of value at b[at].
inline void PutBE(Bank& b, int at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

inline uint64_t GetBE(const Bank& b, int at, int width) {
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | b[at + i];
  return v;
}

// Copies text into b[at..at+width), padding with zero bytes.
inline void PutText(Bank& b, int at, std::string_view text, int width) {
  for (int i = 0; i < width; ++i) b[at + i] = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : 0;
}

}  // namespace meridot::sim
