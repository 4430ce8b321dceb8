#pragma once
// The Kyrin debug page (bank 0xDF, 64 bytes) decoded by encoder kind and
// firmware, and the code-length table the readout takes its sensor counts
// from.

#include <cstdint>
#include <optional>

#include "biss/BissBank.h"
#include "monitor/KyrinDebugFields.h"

namespace meridot {

// Sensors per code bit and the blanks written after each bit of a code word,
// by the ring's code length. Lengths the table does not cover have no levels.
struct CodeLengthRow {
  int levels = 0;
  int fillerBlanks = 0;
  bool covered() const { return levels > 0; }
};
CodeLengthRow CodeLengthFor(int32_t codeLength);

enum class DebugLayout {
  Kyrin4,     // 56 MIS values, comparison level, warning band, raw phase
  Kyrin2,     // Kyrin-2 (and OLD) firmware 8 or later: phase, cycle time, reset counter
  Kyrin2Old,  // Kyrin-2 (and OLD) firmware 7 or earlier: speed instead of the phase
};
DebugLayout DebugLayoutFor(uint8_t encoderType, uint32_t fwVerComm);

struct DecodedDebugPage {
  // The selected phase (Kyrindbg_IzbranDekod) means something: a Kyrin-4 or a
  // newer Kyrin-2 whose code length the table covers.
  bool phaseAvailable = false;
  // The old layout's speed.
  std::optional<int16_t> speed;
  uint16_t wordA = 0;
  uint16_t wordB = 0;
};

// Sets MisSensors, copies the MIS values and sets the fields the layout
// carries; every other field of `fields` keeps its value. levels comes from
// CodeLengthFor (a Kyrin-4's phase is scaled by it).
DecodedDebugPage DecodeDebugPage(const TBiSS_bank& page, DebugLayout layout, int levels, TKyrinDebug& fields);

}  // namespace meridot
