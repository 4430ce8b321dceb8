#pragma once
// The generic register tools: writing KEY and COMMAND by hand, reading one
// bank into the three-column grid, the identification copy text.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "biss/AccessLayer.h"

namespace meridot {

// A value typed into the KEY or COMMAND edit: trimmed, lower-cased; with
// "0x" the rest after the first two characters is hexadecimal, otherwise
// the text is decimal. Refused (nullopt, refusal says why) when it is not a
// number or lies outside 0 to 255.
std::optional<uint8_t> ParseRegisterEdit(const std::string& text, std::string* refusal = nullptr);

struct RegisterEditWrite {
  bool written = false;        // false also when the value was refused
  std::string refusal;         // message box text for a refused value
  std::string memoLine;        // the line for the diagnostic log (empty when refused)
};

// Writes the edit's value to address (0x48 KEY, 0x49 COMMAND).
RegisterEditWrite WriteRegisterEdit(AccessLayer& access, uint8_t address, const std::string& editText);

using BankGrid = std::array<std::array<std::string, 3>, 64>;

struct BankReadOutcome {
  bool ok = false;
  BankGrid grid;           // all empty unless ok
  std::string memoLine;    // "Error (" text ")" on failure
};

// Selects bank, confirms the bank register and reads the 64 registers into
// the grid rows: "0x" row, "0x" value, value in decimal.
BankReadOutcome ReadBankGrid(AccessLayer& access, int bank);

// The identification for the clipboard: seven items, each ended by CR LF.
std::string IdentificationCopyText(const std::string& encoderTypeText, const TEncoderSignature& signature,
                                   const std::string& deviceIdPanel, const std::string& serialPanel);

}  // namespace meridot
