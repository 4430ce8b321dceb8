// The silent read of the electronic data sheet during identification.

#include "biss/AccessLayer.h"
#include "biss/EdsFields.h"
#include "biss/FrameLengths.h"

namespace meridot {

// Reads both data-sheet banks without building any text. Unlike ReadEdsDisplay, it stops on either
// checksum mismatch and returns false with BissErrorText set.
bool AccessLayer::ReadEds() {
  auto& e = EdsSummary;
  const uint16_t edsBank = DirectRegisterSummary.EdsBank;
  if (edsBank == kUnknownBank) {
    BissErrorText = "EDS common unknown bank";
    return false;
  }
  if (!SelectBank(static_cast<uint8_t>(edsBank))) {
    BissErrorText = "Error writing bank select register to EDS Common: " + std::to_string(edsBank);
    return false;
  }
  if (!ReadRegisters(0x00, 64)) {
    BissErrorText = "Error reading EDS Common bank.";
    return false;
  }
  e.CommonChecksumOk = BankChecksumOk(RegisterBuffer);
  if (!e.CommonChecksumOk) {
    // Appends to whatever error text the layer already holds instead of replacing it.
    BissErrorText += "; EDS common Checksum failed";
    return false;
  }
  const EdsCommonFields common = TakeEdsCommon(RegisterBuffer);
  e.ProfileBank = common.profileBank;
  e.Ch1DataLength = common.ch1DataLength;
  e.UserBankFirst = common.userBankFirst;
  e.UserBankLast = common.userBankLast;

  // The profile bank number comes from the common bank just read, so the common read must pass
  // first.
  if (!SelectBank(static_cast<uint8_t>(e.ProfileBank))) {
    BissErrorText = "Error writing bank select register to EDS Profile: " + std::to_string(e.ProfileBank);
    return false;
  }
  if (!ReadRegisters(0x00, 64)) {
    BissErrorText = "Error reading EDS Profile bank.";
    return false;
  }
  e.ProfileChecksumOk = BankChecksumOk(RegisterBuffer);
  if (!e.ProfileChecksumOk) {
    BissErrorText += "; EDS Profile Checksum failed";
    return false;
  }
  const EdsProfileFields profile = TakeEdsProfile(RegisterBuffer);
  // The lengths are only clamped into MtLength and StLength. Settings change later, when a caller
  // passes them to SetFrameLengths.
  MtLength = static_cast<uint8_t>(ClampMtLength(profile.multiturnBits));
  StLength = static_cast<uint8_t>(ClampStLength(profile.singleturnBits));
  e.SignalPeriods = profile.signalPeriods;
  e.InterpolationCounts = profile.interpolationCounts;
  e.MinTemperature = profile.minTemperature;
  e.MaxTemperature = profile.maxTemperature;
  e.MaxCurrent = profile.maxCurrent;
  return true;
}

}  // namespace meridot
