#pragma once
// The Encoder identification page's data-sheet read and display: what the
// "Read" button of the page (and the monitoring loop after identifying a new
// encoder) shows, returned as plain values.

#include <optional>
#include <string>
#include <vector>

#include "biss/AccessLayer.h"
#include "biss/DisplayTypes.h"
#include "tools/NumberFormat.h"

namespace meridot {

struct ChecksumLabel {
  std::string text;  // "Checksum: " and the stored byte 63
  bool match = false;
  Rgb colour;
};

struct BankRange {
  int minimum = 0, maximum = 0, value = 0;
};

struct EdsDisplay {
  // Texts to show; nullopt leaves the label as it is.
  std::optional<std::string> lblEDS1;
  std::optional<ChecksumLabel> lblEDS1checksum;
  std::optional<std::string> lblEDS2;
  std::optional<ChecksumLabel> lblEDS2checksum;
  // seUserMemBankSel range and value.
  std::optional<BankRange> userMemoryBanks;
  // The length, nominator and denominator settings in layer.Settings changed.
  bool positionSettingsChanged = false;
  // Lines for the diagnostic log ("Error (" text ")" and the like).
  std::vector<std::string> logLines;
};

// Reads the common and profile banks and builds the page's texts; sets the
// data-sheet summary and, for profile BP3, the frame lengths (within the
// frame's limits; a data sheet asking for more is noted in the log).
EdsDisplay ReadEdsDisplay(AccessLayer& layer, const FormatSettings& format = {});

}  // namespace meridot
