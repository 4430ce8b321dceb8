/*
 * Reads and writes the Halgo Config page for the two Halgo types. Plain Halgo keeps its fields in
 * bank 0; BBM 4 keeps its calibration time-out in bank 4 and its fields in bank 3. Each read ends
 * with a whole 64-register bank in RegisterBuffer, which ReadHalgoConfig then checksums. Each
 * write selects the bank, writes the fields in table order, then stores, restarts and rereads.
 */
#include "config/HalgoConfig.h"

#include <vector>

#include "config/ConfigField.h"

namespace meridot {

namespace {

void Progress(ConfigSession& s, const char* text) {
  // No colour, so the label shows the window's face colour while the read runs.
  s.view.lblCkecksumConfigHalgo = {text, std::nullopt};
  s.Repaint();
}

void ShowWriteProtect(ConfigView& v, uint8_t value) {
  v.edHC_WriteProtect = WriteProtectText(value);
  v.lblHC_WriteProtect = WriteProtectStateText(v.edHC_WriteProtect);
}

bool ReadHalgo(ConfigSession& s) {
  AccessLayer& a = s.access;
  if (!a.WriteRegister(kBankSelectRegister, 0) || !a.ReadRegisters(0x00, 4)) return false;
  s.view.edHC_ZeroOffset = UnsignedField(a.RegisterBuffer, 0, 4);
  if (!a.ReadRegisters(0x2E, 1)) return false;
  ShowWriteProtect(s.view, a.RegisterBuffer[0]);
  Progress(s, "Reading Bank 0...");
  // The whole bank is read last only for the checksum, and the bank select is sent again before
  // it.
  return a.WriteRegister(kBankSelectRegister, 0) && a.ReadRegisters(0x00, 64);
}

bool ReadBbm4(ConfigSession& s) {
  AccessLayer& a = s.access;
  ConfigView& v = s.view;
  Progress(s, "Reading Bank 4...");
  if (!ReadBank4CalibrationTimeout(s)) return false;
  Progress(s, "Reading Bank 3...");
  if (!a.WriteRegister(kBankSelectRegister, 3) || !a.ReadRegisters(0x00, 64)) return false;
  const TBiSS_bank& b = a.RegisterBuffer;
  v.edHC_ZeroOffset = UnsignedField(b, 0x00, 4);
  v.edHC_PosFiltVal = UnsignedField(b, 0x04, 4);
  v.edHC_PosFiltSpeed = UnsignedField(b, 0x08, 4);
  v.edHC_VelFiltVal = UnsignedField(b, 0x0C, 4);
  // A stored code above 2 leaves the list with no selection.
  v.ddBBM4maxAcceleration = b[0x10] <= 2 ? b[0x10] : -1;
  ShowWriteProtect(v, b[0x3E]);
  return true;
}

}  // namespace

std::string HalgoRefusal(uint8_t type) { return IsHalgo(type) ? std::string() : std::string(kOtherFamilyText); }

bool ReadHalgoConfig(ConfigSession& s) {
  const uint8_t type = s.access.EncoderType;
  // Other types return true untouched, so reading every page in turn acts only on the connected
  // family.
  if (!IsHalgo(type)) return true;
  ConfigView& v = s.view;
  for (std::string* e : {&v.edHC_ZeroOffset, &v.edHC_PosFiltVal, &v.edHC_PosFiltSpeed, &v.edHC_VelFiltVal,
                         &v.edHC_WriteProtect, &v.edCAL_arc, &v.edCAL_timeout})
    e->clear();
  v.ddBBM4maxAcceleration = -1;
  // The light is flipped before the read and flipped back only after success, so a failed read
  // leaves it flipped.
  s.ToggleCommLight();
  // The filter edits apply to BBM 4 only; plain Halgo reads just the zero offset and the
  // write-protect register.
  v.halgoFiltersEnabled = type == kTypeHalgoBbm4;
  const bool ok = type == kTypeHalgo ? ReadHalgo(s) : ReadBbm4(s);
  if (!ok) {
    s.LogError();
    return false;
  }
  s.ToggleCommLight();
  const ConfigChecksumLine line = ConfigChecksum(s.access.RegisterBuffer);
  v.lblCkecksumConfigHalgo = {line.text, line.colour};
  return true;
}

ConfigOutcome WriteHalgoConfig(ConfigSession& s) {
  BusyCursor busy(s.host);
  AccessLayer& a = s.access;
  const ConfigView& v = s.view;
  const uint8_t type = a.EncoderType;
  if (const std::string why = HalgoRefusal(type); !why.empty()) {
    s.Refuse(why);
    return ConfigOutcome::Refused;
  }
  if (type == kTypeHalgoBbm4 && !WriteProtectGuard(s, v.edHC_WriteProtect)) return ConfigOutcome::Declined;
  if (!ZeroInRange(v.edHC_ZeroOffset, a.StLength)) {
    s.Refuse(kZeroOutOfRangeText);
    return ConfigOutcome::Refused;
  }
  // Every failure of a Halgo write also marks the encoder as lost.
  auto lost = [&](ConfigOutcome outcome) {
    if (outcome == ConfigOutcome::Failed && s.encoderLost) s.encoderLost();
    return outcome;
  };
  // One step of the write: a field, or the acceleration code.
  struct Step {
    const std::string* text;
    uint8_t first;
    int count;
  };
  std::vector<Step> steps;
  // A list index outside 0 to 2 is written as code 0. The string lives until the loop ends,
  // because its step keeps a pointer to it.
  const std::string acceleration =
      std::to_string(v.ddBBM4maxAcceleration >= 0 && v.ddBBM4maxAcceleration <= 2 ? v.ddBBM4maxAcceleration : 0);
  uint8_t bank;
  if (type == kTypeHalgo) {
    bank = 0;
    steps = {{&v.edHC_ZeroOffset, 0x00, 4}, {&v.edHC_WriteProtect, 0x2E, 1}};
  } else {
    bank = 3;
    steps = {{&v.edHC_ZeroOffset, 0x00, 4},  {&v.edHC_PosFiltVal, 0x04, 4}, {&v.edHC_PosFiltSpeed, 0x08, 4},
             {&v.edHC_VelFiltVal, 0x0C, 4},  {&acceleration, 0x10, 1},     {&v.edHC_WriteProtect, 0x3E, 1}};
  }
  if (!a.WriteRegister(kBankSelectRegister, bank)) {
    s.LogError();
    return lost(ConfigOutcome::Failed);
  }
  for (const Step& step : steps)
    if (auto stop = WriteFieldStep(s, *step.text, step.first, step.count)) return lost(*stop);
  // A failed store or reread also counts as losing the encoder.
  return lost(StoreRestartReread(s, ReadHalgoConfig));
}

}  // namespace meridot
