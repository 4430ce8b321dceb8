#pragma once
// The latest decoded status values, written by the family status steps of
// the loop and read by the installation chart and the recordings.

#include <cstdint>

namespace meridot {

struct TLiveStatus {
  int32_t SignalLevel = 0;    // as read (Kyrin, Halgo); 0 for Sorel
  double AirGap = 0;          // micrometres for Kyrin, millimetres for Halgo
  int32_t VelocityRaw = 0;    // velocity register as read
  double Velocity = 0;        // after the family's scaling
  int32_t StatusWord = 0;     // 16- or 32-bit status register
  int32_t SelfCalStatus = 0;  // self-calibration status
  int16_t Temperature = 0;    // temperature register (Halgo BBM 4, Sorel)
};

}  // namespace meridot
