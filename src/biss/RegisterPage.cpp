/*
 * Backs the register tools page: parsing and writing a value typed by hand, reading one bank into
 * grid rows, and building the identification text for the clipboard. Each function returns its
 * results, including the text for the log or a message box. Only the two bank and edit functions
 * talk to the encoder, through the AccessLayer's register read and write calls.
 */
#include "biss/RegisterPage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace meridot {

namespace {

std::string Trim(const std::string& text) {
  std::size_t from = 0, to = text.size();
  while (from < to && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
  while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1]))) --to;
  return text.substr(from, to - from);
}

std::string Hex2(unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02X", value & 0xFFu);
  return buffer;
}

}  // namespace

std::optional<uint8_t> ParseRegisterEdit(const std::string& text, std::string* refusal) {
  std::string value = Trim(text);
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // "0x" anywhere counts as hex, but only the first two characters are dropped: "0xB4" becomes
  // "b4", which gives 180.
  const bool hex = value.find("0x") != std::string::npos;
  const std::string digits = hex ? value.substr(2) : value;
  // An empty text, or "0x" alone, leaves no digits and is refused.
  bool ok = !digits.empty();
  unsigned long number = 0;
  for (char c : digits) {
    if (!ok) break;
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : (hex && c >= 'a' && c <= 'f')            ? c - 'a' + 10
                                                             : -1;
    if (d < 0) ok = false;
    // Leading zeros are fine; once above 255 the value stays above it.
    else number = std::min(number * (hex ? 16 : 10) + static_cast<unsigned long>(d), 256ul);
  }
  if (!ok || number > 255) {
    if (refusal) {
      std::string message = "\"";
      // The message quotes the trimmed text as typed, not the lower-cased one.
      message += Trim(text);
      message += "\" is not a register value. Enter a number from 0 to 255, decimal (such as 180) or "
                 "hexadecimal with 0x (such as 0xB4). Nothing was written.";
      *refusal = std::move(message);
    }
    return std::nullopt;
  }
  return static_cast<uint8_t>(number);
}

RegisterEditWrite WriteRegisterEdit(AccessLayer& access, uint8_t address, const std::string& editText) {
  RegisterEditWrite outcome;
  std::optional<uint8_t> value = ParseRegisterEdit(editText, &outcome.refusal);
  // A refused value returns before anything is written: written is false and memoLine is empty.
  if (!value) return outcome;
  outcome.written = access.WriteRegister(address, *value);
  // On success, whatever text the layer left in BissErrorText follows "Write OK".
  outcome.memoLine = outcome.written ? "Write OK\r\n" + access.BissErrorText
                                     : "Error (" + access.BissErrorText + ")";
  return outcome;
}

BankReadOutcome ReadBankGrid(AccessLayer& access, int bank) {
  BankReadOutcome outcome;
  // && stops at the first failing step: write the bank number to 0x40, read 0x40 back, then read
  // 64 registers from 0x00.
  outcome.ok = access.WriteRegister(0x40, static_cast<uint8_t>(bank)) && access.ReadRegisters(0x40, 1) &&
               access.ReadRegisters(0x00, 64);
  if (!outcome.ok) {
    outcome.memoLine = "Error (" + access.BissErrorText + ")";
    return outcome;
  }
  for (unsigned row = 0; row < 64; ++row) {
    const uint8_t byte = access.RegisterBuffer[row];
    // For example, row 10 holding 180 gives "0x0A", "0xB4", "180".
    outcome.grid[row] = {"0x" + Hex2(row), "0x" + Hex2(byte), std::to_string(byte)};
  }
  return outcome;
}

std::string IdentificationCopyText(const std::string& encoderTypeText, const TEncoderSignature& signature,
                                   const std::string& deviceIdPanel, const std::string& serialPanel) {
  const std::string eol = "\r\n";
  // The device ID and BiSS serial come from the callers' panel texts as passed; the other items
  // come from the signature.
  return "Encoder type: " + encoderTypeText + eol + "Part number: " + signature.PartNumber + eol +
         "Serial number: " + signature.SerialNumber + eol + "Ext. serial: " + signature.ExtendedSerial + eol +
         "BiSS device ID: " + deviceIdPanel + eol + "BiSS Serial: " + serialPanel + eol +
         "FW version: " + signature.FWverStr + eol;
}

}  // namespace meridot
