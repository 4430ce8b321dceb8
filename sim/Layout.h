#pragma once
// Where an encoder of one family keeps things: configuration banks, the
// write-protect and multiturn registers, the error map, status registers and
// which of its bank registers accept writes. Derived from the profile.

#include <cstdint>
#include <map>
#include <vector>

#include "sim/Profile.h"

namespace meridot::sim {

enum class StatusLayout { None, Kyrin2, Kyrin4, Halgo, HalgoBbm4, Sorel };

struct StatusBits {
  uint32_t errorMask = 0;    // bits that make the frame's error bit active
  uint32_t warningMask = 0;  // bits that make the frame's warning bit active
  uint32_t signalLow = 0;    // bits set while the signal is low (a warning)
  uint32_t signalLost = 0;   // bits set while the signal is lost (an error)
  uint32_t signalHigh = 0;   // bits set while the signal is too high
};

struct Layout {
  bool fw4 = false;          // identification in bank 2
  bool maker = true;         // manufacturer 0x4B56
  std::vector<int> configBanks;  // stored by 0x63, restored by 0x72
  int zeroBank = -1;         // bank whose registers 0x00..0x03 hold the position offset
  int wpBank = -1, wpReg = -1;   // write-protect register
  int mtBank = -1, mtReg = -1;   // multiturn counter taken over by 0x6D
  int directionBank = -1, directionReg = -1;  // counting direction (Sorel)

  std::vector<int> mapBanks;     // error map banks
  bool map16 = false;            // 16-bit points (Kyrin-4)
  int mapSumBank = -1, mapSumReg = -1;  // where the encoder keeps the map checksums

  bool selfCal = false;
  int selfCalDirect = -1;        // 0x52 (Kyrin-2), 0x50 (Halgo); -1: bank 4 block
  int calResultsBank = -1;       // Kyrin-2: bank 0 0x1B..0x20
  bool debugPage = false;        // Kyrin: bank 0xDF after the unlock
  bool debugSingleKey = false;   // Kyrin-4: unlock with KEY 0xB4 only
  bool hardFault = false;        // banks 224 and 225 carry a record

  StatusLayout status = StatusLayout::None;
  StatusBits bits;

  // Bank number -> 64-bit mask of writable registers (bit i = register i).
  std::map<int, uint64_t> writable;
  std::vector<int> userBanks;
};

Layout MakeLayout(const EncoderProfile& profile);

// Mask with bits first..last set (inclusive).
constexpr uint64_t RegRange(int first, int last) {
  uint64_t m = 0;
  for (int i = first; i <= last; ++i) m |= 1ull << i;
  return m;
}

}  // namespace meridot::sim
