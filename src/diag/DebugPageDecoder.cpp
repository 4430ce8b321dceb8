/*
 * Decodes the 64-byte debug page. DebugLayoutFor picks the layout from encoder type and firmware,
 * and CodeLengthFor gives the levels that scale the phase. DecodeDebugPage writes the decoded
 * values into the caller's debug fields and returns what is not kept there.
 */
#include "diag/DebugPageDecoder.h"

#include "biss/EncoderType.h"
#include "tools/NumberFormat.h"

namespace meridot {
namespace {

// Big-endian: bytes 0x12 and 0x34 at at and at+1 give 0x1234.
uint16_t Word(const TBiSS_bank& page, int at) {
  return static_cast<uint16_t>((page[static_cast<std::size_t>(at)] << 8) | page[static_cast<std::size_t>(at) + 1]);
}

}  // namespace

CodeLengthRow CodeLengthFor(int32_t codeLength) {
  switch (codeLength) {
    case 5: return {10, 12};
    case 6: return {8, 10};
    case 7: return {7, 8};
    case 8: return {6, 7};
    case 9: return {6, 6};
    default: return {0, 0};
  }
}

DebugLayout DebugLayoutFor(uint8_t encoderType, uint32_t fwVerComm) {
  if (encoderType == kTypeKyrin4) return DebugLayout::Kyrin4;
  // Every type other than kTypeKyrin4 gets one of the Kyrin-2 layouts, split at communication
  // firmware 8.
  return fwVerComm >= 8 ? DebugLayout::Kyrin2 : DebugLayout::Kyrin2Old;
}

DecodedDebugPage DecodeDebugPage(const TBiSS_bank& page, DebugLayout layout, int levels, TKyrinDebug& f) {
  DecodedDebugPage d;
  f.MisSensors = layout == DebugLayout::Kyrin4 ? 56 : 53;
  for (std::size_t i = 0; i < f.MisSensors; ++i) f.Kyrindbg_MIS[i] = static_cast<int8_t>(page[i]);
  switch (layout) {
    case DebugLayout::Kyrin4: {
      d.wordA = Word(page, 56);
      d.wordB = Word(page, 58);
      f.Kyrindbg_komparacijski_nivo = static_cast<int8_t>(page[60]);
      f.Kyrindbg_komp_warning = page[61];
      // Without levels there is no phase to scale to (and "levels - 1" would
      // turn negative): the phase is then not available.
      if (levels > 0) {
        // Scales the raw phase 0..31 to 1..levels: with 10 levels, 0 gives 1, 31 gives 10, and 15
        // gives round(4.35) + 1 = 5.
        f.Kyrindbg_IzbranDekod =
            static_cast<uint8_t>(RoundHalfEven(static_cast<double>(levels - 1) * page[62] / 31.0) + 1);
        d.phaseAvailable = true;
      }
      break;
    }
    case DebugLayout::Kyrin2:
      f.Kyrindbg_IzbranDekod = page[53];
      d.wordA = Word(page, 54);
      d.wordB = Word(page, 56);
      f.Kyrindbg_CycleTime = Word(page, 58);
      f.Kyrindbg_ResetCnt = page[60];
      d.phaseAvailable = levels > 0;
      break;
    // The old layout never sets phaseAvailable; its bytes 58..59 carry a signed speed instead.
    case DebugLayout::Kyrin2Old:
      d.wordA = Word(page, 54);
      d.wordB = Word(page, 56);
      d.speed = static_cast<int16_t>(Word(page, 58));
      f.Speed = *d.speed;
      f.Kyrindbg_CycleTime = Word(page, 60);
      f.Kyrindbg_ResetCnt = page[62];
      break;
  }
  return d;
}

}  // namespace meridot
