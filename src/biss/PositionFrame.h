#pragma once
// The single-cycle data frame: reply checks, CRC and the split into fields,
// without I/O.

#include <cstdint>
#include <string>

#include "biss/EncoderPosition.h"

namespace meridot {

// Longest frame the 64-bit value holds: multiturn + singleturn bits, plus
// 2 status and 6 CRC bits.
constexpr unsigned kMaxMtLength = 24;
constexpr unsigned kMaxStLength = 32;
constexpr unsigned kMaxFrameDataBits = 56;

struct FrameFields {
  uint64_t data = 0;        // multiturn and singleturn bits
  bool crcOk = false;
  bool errorActive = false;
  bool warningActive = false;
  int32_t mt = 0;           // valid when the frame has multiturn bits
  uint32_t st = 0;
};

// Splits a 64-bit frame value (first bit sent = bit 63). Lengths above the
// frame's limits are cut down to them.
FrameFields DecodeFrame(uint64_t frame, unsigned mtLength, unsigned stLength);

// Applies one reply of the position command ("4") to the record: reply is
// the raw reply already stored in position.RxData by the caller, result the
// transport result. Error texts are appended to errorText.
void ApplyPositionReply(int32_t result, unsigned mtLength, unsigned stLength, TEncoderPosition& position,
                        std::string& errorText);

}  // namespace meridot
