#pragma once
// Where a Kyrin encoder keeps its error map: which banks, how many points per
// bank, how wide a point is, and where the encoder stores one checksum byte
// per map bank.

#include <cstdint>
#include <optional>
#include <string>

namespace meridot {

struct ErrorMapLayout {
  int firstBank = 0;      // map banks firstBank .. firstBank + bankCount - 1
  int bankCount = 0;
  int pointsPerBank = 0;  // 64 for 8-bit points, 32 for 16-bit points
  bool wide = false;      // 16-bit points, high byte first
  int sumBank = 0;        // bank and first register of the stored checksums
  int sumRegister = 0;

  int Points() const { return bankCount * pointsPerBank; }
};

// Kyrin-2 with firmware minor below 3: banks 12..15 (checksums bank 0 from
// 0x3B); Kyrin-2 from minor 3: banks 8..15 (from 0x37); Kyrin-4: banks 8..23
// of 16-bit points (checksums bank 24 from 0x00). nullopt for every other
// encoder type, whose map is not known.
std::optional<ErrorMapLayout> ErrorMapLayoutFor(uint8_t encoderType, uint32_t fwVersionMinor);

// Shown instead of touching registers when the encoder has no known map.
inline constexpr const char* kErrorMapUnknownType =
    "The error map is known for Kyrin-2 and Kyrin-4 encoders only; nothing was read or written.";
// Loading and clearing work on the 8-bit layouts only.
inline constexpr const char* kErrorMapKyrin2Only =
    "Loading or clearing the error map is possible for Kyrin-2 encoders only; nothing was written.";

}  // namespace meridot
