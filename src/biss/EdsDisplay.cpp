/*
 * Builds the identification page's data-sheet view. It reads the common bank named by register
 * 0x41, shows its text and checksum verdict, and stores its fields in the summary. Only for
 * profile BP3 does it then read the profile bank, show it and apply its frame lengths. An early
 * return leaves the later labels nullopt, so the window keeps them.
 */
#include "biss/EdsDisplay.h"

#include "biss/EdsFields.h"
#include "biss/FrameLengths.h"

namespace meridot {
namespace {

// The colour follows the checksum test; the text only shows the stored byte 63.
ChecksumLabel Verdict(const TBiSS_bank& bank) {
  ChecksumLabel c;
  c.text = EdsChecksumText(bank);
  c.match = BankChecksumOk(bank);
  c.colour = c.match ? kVerdictMatch : kVerdictMismatch;
  return c;
}

}  // namespace

EdsDisplay ReadEdsDisplay(AccessLayer& layer, const FormatSettings& format) {
  EdsDisplay out;
  auto& e = layer.EdsSummary;
  // Resetting first means an unknown bank or a failed read leaves unknown banks and zero lengths,
  // not the previous encoder's values.
  e.ProfileBank = e.UserBankFirst = e.UserBankLast = kUnknownBank;
  e.Ch1DataLength = 0;
  e.CommonChecksumOk = e.ProfileChecksumOk = false;
  e.MinTemperature = e.MaxTemperature = 0;
  layer.MtLength = layer.StLength = 0;

  const uint16_t edsBank = layer.DirectRegisterSummary.EdsBank;
  if (edsBank == kUnknownBank) return out;
  if (!layer.ReadBank(static_cast<uint8_t>(edsBank))) {
    out.logLines.push_back("Error (" + layer.BissErrorText + ")");
    return out;
  }
  const TBiSS_bank common = layer.RegisterBuffer;
  out.lblEDS1 = EdsCommonText(common, format);
  out.lblEDS1checksum = Verdict(common);
  e.CommonChecksumOk = out.lblEDS1checksum->match;
  const EdsCommonFields c = TakeEdsCommon(common);
  e.ProfileBank = c.profileBank;
  e.Ch1DataLength = c.ch1DataLength;
  e.UserBankFirst = c.userBankFirst;
  e.UserBankLast = c.userBankLast;
  // The spin range runs from the first to the last user bank, starting at the first.
  out.userMemoryBanks = BankRange{e.UserBankFirst, e.UserBankLast, e.UserBankFirst};

  if (layer.DirectRegisterSummary.ProfileId != kProfileBP3) {
    out.lblEDS2 = "BiSS Profile is not in PB3 format";
    return out;
  }
  if (!layer.ReadBank(static_cast<uint8_t>(e.ProfileBank))) {
    out.logLines.push_back("Error (" + layer.BissErrorText + ")");
    return out;
  }
  const TBiSS_bank profile = layer.RegisterBuffer;
  out.lblEDS2 = EdsProfileText(profile);
  out.lblEDS2checksum = Verdict(profile);
  e.ProfileChecksumOk = out.lblEDS2checksum->match;

  const EdsProfileFields p = TakeEdsProfile(profile);
  // False means the requested bits were cut down. The log then shows both the requested and the
  // applied lengths.
  if (!SetFrameLengths(layer, p.multiturnBits, p.singleturnBits))
    out.logLines.push_back("EDS frame lengths (MT " + std::to_string(p.multiturnBits) + ", ST " +
                           std::to_string(p.singleturnBits) + " bits) do not fit the position frame; using MT " +
                           std::to_string(layer.MtLength) + ", ST " + std::to_string(layer.StLength) + " bits");
  // Set even when the lengths were clamped, since they were still written.
  out.positionSettingsChanged = true;
  return out;
}

}  // namespace meridot
