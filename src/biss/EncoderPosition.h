#pragma once
// The position record: what the last position read left behind, and the
// scaling the position page's length and unit settings give it.

#include <cstdint>
#include <string>

namespace meridot {

// ErrComm values besides the transport results.
constexpr int32_t kErrNotSeventeenChars = 99;
constexpr int32_t kErrUnexpectedFirstChar = 98;
constexpr int32_t kErrContainsColon = 97;
constexpr int32_t kErrNoCommandYet = 999;

struct TEncoderPosition {
  // Reply of the position command; after a good shape check its trimmed,
  // upper-case text.
  std::string RxData;
  // The 64-bit frame as 64 characters "0"/"1", most significant bit first.
  std::string RxBinDebug;
  int32_t MT_value = 0;
  uint32_t ST_value = 0;
  // Multiturn and singleturn bits together (frame without status and CRC).
  int64_t MTST_value = 0;
  // Result of the last command: a transport result, 99/98/97 for malformed
  // position replies, 999 before any command (set by the monitoring loop).
  int32_t ErrComm = 0;
  bool ErrTimeout = false;
  bool ErrCRC = false;
  bool ErrBit = false;
  bool WarnBit = false;
  uint32_t Timestamp = 0;
  // Singleturn counts per turn, 2^StLength. 64 bits wide so that a 32-bit
  // singleturn (2^32 counts) is held exactly.
  uint64_t STmaxCount = 0;
  // Multiturn range, 2^MtLength (at most 2^24).
  uint32_t MTmaxCount = 0;
  int64_t Position_cnt = 0;
  // User units per count (nominator / denominator).
  double Resolution_unit = 0.0;
  double Position_unit = 0.0;
  double Position_unit_Old = 0.0;
};

}  // namespace meridot
