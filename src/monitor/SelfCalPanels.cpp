/*
 * Builds the clipboard text of the Calibration page from the encoder signature, the raw
 * self-calibration status and the panel state held in SelfCalPanels.
 */
#include "monitor/SelfCalPanels.h"

#include <cstdio>

namespace meridot {

std::string SelfCalCopyText(const TEncoderSignature& signature, int32_t selfCalStatus, const SelfCalPanels& panels) {
  constexpr const char* kBreak = "\r\n";
  char hex[16];
  // Casting to uint32_t first makes a negative status print as its two's-complement bits. Example:
  // -1 gives FFFFFFFF.
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(static_cast<uint32_t>(selfCalStatus)));

  std::string text;
  text += "Part number: " + signature.PartNumber + kBreak;
  text += "FW version: " + signature.FWverStr + kBreak;
  text += "Serial number: " + signature.SerialNumber + kBreak;
  text += std::string("Self-cal status: 0x") + hex + kBreak;
  for (std::size_t i = 0; i < kSelfCalPanelCount; ++i) {
    const auto panel = static_cast<SelfCalPanel>(i);
    const IndicatorColour c = panels.Colour(panel);
    if (panel == SelfCalPanel::Successful) {
      // Only lime or red add a line for this panel; grey or any other colour adds nothing.
      if (c == IndicatorColour::Lime) text += panels.Caption(panel) + kBreak;
      else if (c == IndicatorColour::Red) text += std::string(kSelfCalFailedText) + kBreak;
      continue;
    }
    if (c != IndicatorColour::Grey) text += panels.Caption(panel) + kBreak;
  }
  // The result text goes last with no closing CR LF.
  text += panels.resultText;
  return text;
}

}  // namespace meridot
