/*
 * Reads and writes the Sorel configuration: the calibration time-out from bank 4, then the 64
 * registers of bank 3 into the page's edits. The write checks the type, write protection and the
 * zero's range, then selects bank 3. It writes each field in turn and hands off to the store,
 * restart and re-read, with the read as its re-read.
 */
#include "config/SorelConfig.h"

#include <vector>

#include "config/ConfigField.h"

namespace meridot {

namespace {

void Progress(ConfigSession& s, const char* text) {
  // The checksum label doubles as a progress line, shown without a colour.
  s.view.lblSorelChecksum = {text, std::nullopt};
  s.Repaint();
}

bool ReadSorel(ConfigSession& s) {
  AccessLayer& a = s.access;
  ConfigView& v = s.view;
  Progress(s, "Reading Bank 4...");
  if (!ReadBank4CalibrationTimeout(s)) return false;
  Progress(s, "Reading Bank 3...");
  if (!a.WriteRegister(kBankSelectRegister, 3) || !a.ReadRegisters(0x00, 64)) return false;
  const TBiSS_bank& b = a.RegisterBuffer;
  v.edSorelZero = UnsignedField(b, 0x00, 4);
  v.edSorelVelFilt = UnsignedField(b, 0x0C, 4);
  v.cbSorelCountDir = b[0x19] != 0;
  // The temperatures are signed bytes: 0xF6 shows as -10.
  v.edSorelLedOffTemp = std::to_string(static_cast<int8_t>(b[0x1A]));
  v.edSorelLedOnTemp = std::to_string(static_cast<int8_t>(b[0x1B]));
  v.edSorelWriteProt = WriteProtectText(b[0x3E]);
  v.lblSorelWriteProt = WriteProtectStateText(v.edSorelWriteProt);
  return true;
}

}  // namespace

std::string SorelRefusal(uint8_t type) { return IsSorel(type) ? std::string() : std::string(kOtherFamilyText); }

bool ReadSorelConfig(ConfigSession& s) {
  // Other types leave the page untouched and count as success.
  if (!IsSorel(s.access.EncoderType)) return true;
  ConfigView& v = s.view;
  for (std::string* e : {&v.edSorelZero, &v.edSorelVelFilt, &v.edSorelLedOffTemp, &v.edSorelLedOnTemp}) e->clear();
  v.cbSorelCountDir = false;
  s.ToggleCommLight();
  if (!ReadSorel(s)) {
    s.LogError();
    return false;
  }
  s.ToggleCommLight();
  // RegisterBuffer still holds the bank 3 read, so the checksum covers bank 3.
  const ConfigChecksumLine line = ConfigChecksum(s.access.RegisterBuffer);
  v.lblSorelChecksum = {line.text, line.colour};
  return true;
}

ConfigOutcome WriteSorelConfig(ConfigSession& s) {
  AccessLayer& a = s.access;
  const ConfigView& v = s.view;
  if (const std::string why = SorelRefusal(a.EncoderType); !why.empty()) {
    s.Refuse(why);
    return ConfigOutcome::Refused;
  }
  if (!WriteProtectGuard(s, v.edSorelWriteProt)) return ConfigOutcome::Declined;
  BusyCursor busy(s.host);
  if (!ZeroInRange(v.edSorelZero, a.StLength)) {
    s.Refuse(kZeroOutOfRangeText);
    return ConfigOutcome::Refused;
  }
  if (!a.WriteRegister(kBankSelectRegister, 3)) {
    s.LogError();
    return ConfigOutcome::Failed;
  }
  // Each WriteFieldStep returns the outcome to stop with, or nothing to go on.
  if (auto stop = WriteFieldStep(s, v.edSorelZero, 0x00, 4)) return *stop;
  if (auto stop = WriteFieldStep(s, v.edSorelVelFilt, 0x0C, 4)) return *stop;
  if (auto stop = WriteFieldStep(s, v.edSorelLedOffTemp, 0x1A, 1)) return *stop;
  if (auto stop = WriteFieldStep(s, v.edSorelLedOnTemp, 0x1B, 1)) return *stop;
  // The checkbox is written straight as 1 or 0 rather than through a text field.
  if (!a.WriteRegister(0x19, v.cbSorelCountDir ? 1 : 0)) {
    s.LogError();
    return ConfigOutcome::Failed;
  }
  if (auto stop = WriteFieldStep(s, v.edSorelWriteProt, 0x3E, 1)) return *stop;
  return StoreRestartReread(s, ReadSorelConfig);
}

}  // namespace meridot
