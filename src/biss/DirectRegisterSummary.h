#pragma once
// What the direct registers 0x40 to 0x7F leave for the rest of the tool.

#include <cstdint>

#include "biss/BissBank.h"

namespace meridot {

struct TDirectRegisterSummary {
  // Register 0x41: first bank of the electronic data sheet; kUnknownBank while unknown.
  uint16_t EdsBank = kUnknownBank;
  uint8_t ProfileId = 0;   // register 0x42
  uint8_t ScdLength = 0;   // register 0x43
  uint64_t DeviceId = 0;   // registers 0x78 to 0x7D, big-endian
  uint32_t BissSerial = 0; // registers 0x44 to 0x47, big-endian
  uint16_t ManufacturerId = 0;  // 0x7E * 256 + 0x7F
};

}  // namespace meridot
