/*
 * Maps encoder type and firmware minor to the error map layout; Kyrin-2 keeps its map in the banks
 * just below 16, so firstBank is 16 - banks.
 */
#include "diag/ErrorMapLayout.h"

#include "biss/EncoderType.h"

namespace meridot {

std::optional<ErrorMapLayout> ErrorMapLayoutFor(uint8_t encoderType, uint32_t fwVersionMinor) {
  if (encoderType == kTypeKyrin2) {
    const int banks = fwVersionMinor < 3 ? 4 : 8;
    return ErrorMapLayout{16 - banks, banks, 64, false, 0, banks == 4 ? 0x3B : 0x37};
  }
  if (encoderType == kTypeKyrin4) return ErrorMapLayout{8, 16, 32, true, 24, 0x00};
  return std::nullopt;
}

}  // namespace meridot
