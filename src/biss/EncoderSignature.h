#pragma once
// The identification record of the connected encoder.

#include <cstdint>
#include <string>

namespace meridot {

struct TEncoderSignature {
  std::string SerialNumber;
  std::string PartNumber;
  // The 32-bit BiSS serial number as 6 base-36 digits.
  std::string SerialDecoded;
  std::string ExtendedSerial;
  std::string FWverStr;
  uint32_t FWverMajor = 0;
  uint32_t FWverMinor = 0;
  uint32_t FWverComm = 0;
  uint32_t FWverSVN = 0;
  uint32_t FWverHash = 0;
  int32_t RingMagnetSize = 0;
  double NominalInstallationDistance = 0.0;
  bool Multiturn = false;
};

}  // namespace meridot
