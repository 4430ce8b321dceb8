/*
 * Reads and writes the Kyrin Config page. Kyrin 2 keeps its fields in bank 0, and its MT arc,
 * calibration and write-protect registers are read or written only when FWverSVN passes the
 * matching threshold. The other configurable Kyrin types use bank 4 for calibration and bank 3 for
 * the fields. Reads end with a whole bank in RegisterBuffer for the checksum. Writes check the
 * type, write protection and zero range, write the fields in table order, then store, restart and
 * reread.
 */
#include "config/KyrinConfig.h"

#include "config/ConfigField.h"

namespace meridot {

namespace {

constexpr const char* kNoRegistersLabel = "No configuration registers";

// Emptied before each read, so a failed or partial read does not leave values from an earlier
// read.
void EmptyEdits(ConfigView& v) {
  v.edKC_ZeroOffset.clear();
  v.edKC_PosFiltVal.clear();
  v.edKC_PosFiltSpeed.clear();
  v.edKC_VelFiltVal.clear();
  v.edKC_VelFiltSpeed.clear();
  v.edKC_MTarc.clear();
  v.edKC_WriteProtect.clear();
  v.edCAL_arc.clear();
  v.edCAL_timeout.clear();
}

void Progress(ConfigSession& s, const char* text) {
  s.view.lblCkecksumConfigKyrin = {text, std::nullopt};
  s.Repaint();
}

void ShowMtArc(ConfigSession& s, uint8_t value) {
  s.view.edKC_MTarc = std::to_string(value);
  s.view.lblKC_MTarc = MtArcText(value, s.format);
}

void ShowWriteProtect(ConfigSession& s, uint8_t value) {
  s.view.edKC_WriteProtect = WriteProtectText(value);
  s.view.lblKC_WriteProtect = WriteProtectStateText(s.view.edKC_WriteProtect);
}

// Each step reads from the encoder; the first failure ends the read.
bool ReadKyrin2(ConfigSession& s) {
  AccessLayer& a = s.access;
  ConfigView& v = s.view;
  const uint32_t svn = a.Signature.FWverSVN;
  if (!a.WriteRegister(kBankSelectRegister, 0)) return false;
  for (auto [address, edit] : {std::pair{0x00, &v.edKC_ZeroOffset}, std::pair{0x04, &v.edKC_PosFiltVal},
                               std::pair{0x08, &v.edKC_PosFiltSpeed}, std::pair{0x0C, &v.edKC_VelFiltVal},
                               std::pair{0x10, &v.edKC_VelFiltSpeed}}) {
    // Each 4-byte field is its own read, so the value always sits at buffer offset 0.
    if (!a.ReadRegisters(static_cast<uint8_t>(address), 4)) return false;
    *edit = UnsignedField(a.RegisterBuffer, 0, 4);
  }
  if (svn > kSvnMtArc) {
    if (!a.ReadRegisters(0x18, 1)) return false;
    ShowMtArc(s, a.RegisterBuffer[0]);
  }
  if (svn > kSvnCalibrationArc) {
    if (!a.ReadRegisters(0x19, 2)) return false;
    v.edCAL_arc = UnsignedField(a.RegisterBuffer, 0, 2);
    v.edCAL_arcEnabled = true;
  } else {
    // When FWverSVN is too low, the calibration edit is disabled and left empty.
    v.edCAL_arcEnabled = false;
  }
  if (svn > kSvnCalibrationTimeout) {
    if (!a.ReadRegisters(0x21, 1)) return false;
    v.edCAL_timeout = std::to_string(a.RegisterBuffer[0]);
    v.edCAL_timeoutEnabled = true;
  } else {
    v.edCAL_timeoutEnabled = false;
  }
  if (svn > kSvnWriteProtect) {
    if (!a.ReadRegisters(0x2E, 1)) return false;
    ShowWriteProtect(s, a.RegisterBuffer[0]);
  }
  Progress(s, "Reading Bank 0...");
  // The whole bank is read last only for the checksum line.
  return a.WriteRegister(kBankSelectRegister, 0) && a.ReadRegisters(0x00, 64);
}

bool ReadKyrin4(ConfigSession& s) {
  AccessLayer& a = s.access;
  ConfigView& v = s.view;
  Progress(s, "Reading Bank 4...");
  // ReadBank4CalibrationTimeout leaves bank 4 selected, so 0x04 here is read from bank 4.
  if (!ReadBank4CalibrationTimeout(s) || !a.ReadRegisters(0x04, 2)) return false;
  v.edCAL_arc = UnsignedField(a.RegisterBuffer, 0, 2);
  v.edCAL_arcEnabled = true;
  Progress(s, "Reading Bank 3...");
  if (!a.WriteRegister(kBankSelectRegister, 3) || !a.ReadRegisters(0x00, 64)) return false;
  const TBiSS_bank& b = a.RegisterBuffer;
  v.edKC_ZeroOffset = UnsignedField(b, 0x00, 4);
  v.edKC_PosFiltVal = UnsignedField(b, 0x04, 4);
  v.edKC_PosFiltSpeed = UnsignedField(b, 0x08, 4);
  v.edKC_VelFiltVal = UnsignedField(b, 0x0C, 4);
  // This path reads no velocity filter speed register, so that edit stays empty.
  v.edKC_VelFiltSpeed.clear();
  ShowMtArc(s, b[0x18]);
  ShowWriteProtect(s, b[0x3E]);
  return true;
}

}  // namespace

std::string MtArcText(unsigned value, const FormatSettings& format) {
  // The arc is value * 90 / 64 degrees: 64 gives 90.0 and 32 gives 45.0.
  return "\xC2\xB1" + FormatNumber(value * 90.0 / 64.0, 5, 1, format) + " deg";
}

std::string KyrinRefusal(uint8_t type) {
  if (HasKyrinConfiguration(type)) return {};
  // These two types get the no-registers text; any other type without a Kyrin configuration gets
  // the other-family text.
  if (type == kTypeKyrin2Old || type == kTypeTavo) return kNoConfigRegistersText;
  return kOtherFamilyText;
}

bool ReadKyrinConfig(ConfigSession& s) {
  const uint8_t type = s.access.EncoderType;
  if (!IsKyrin(type)) return true;
  EmptyEdits(s.view);
  s.ToggleCommLight();
  if (type == kTypeKyrin2Old) {
    // No configuration registers: nothing to read, and no checksum of a
    // bank that was never read.
    s.ToggleCommLight();
    s.view.lblCkecksumConfigKyrin = {kNoRegistersLabel, std::nullopt};
    return true;
  }
  // Any Kyrin type other than the two Kyrin 2 types takes the bank 4 and 3 path.
  const bool ok = type == kTypeKyrin2 ? ReadKyrin2(s) : ReadKyrin4(s);
  if (!ok) {
    s.LogError();
    return false;
  }
  s.ToggleCommLight();
  const ConfigChecksumLine line = ConfigChecksum(s.access.RegisterBuffer);
  s.view.lblCkecksumConfigKyrin = {line.text, line.colour};
  return true;
}

ConfigOutcome WriteKyrinConfig(ConfigSession& s) {
  BusyCursor busy(s.host);
  AccessLayer& a = s.access;
  const ConfigView& v = s.view;
  const uint8_t type = a.EncoderType;
  if (const std::string why = KyrinRefusal(type); !why.empty()) {
    s.Refuse(why);
    return ConfigOutcome::Refused;
  }
  const uint32_t svn = a.Signature.FWverSVN;
  // The guard depends on FWverSVN on both paths, since svn is read whatever the type.
  if (svn > kSvnWriteProtect && !WriteProtectGuard(s, v.edKC_WriteProtect)) return ConfigOutcome::Declined;
  if (!ZeroInRange(v.edKC_ZeroOffset, a.StLength)) {
    s.Refuse(kZeroOutOfRangeText);
    return ConfigOutcome::Refused;
  }

  struct Field {
    const std::string* text;
    uint8_t first;
    int count;
  };
  std::vector<Field> fields;
  uint8_t bank;
  if (type == kTypeKyrin2) {
    bank = 0;
    fields = {{&v.edKC_ZeroOffset, 0x00, 4}, {&v.edKC_PosFiltVal, 0x04, 4}, {&v.edKC_PosFiltSpeed, 0x08, 4},
              {&v.edKC_VelFiltVal, 0x0C, 4}, {&v.edKC_VelFiltSpeed, 0x10, 4}};
    if (svn > kSvnMtArc) fields.push_back({&v.edKC_MTarc, 0x18, 1});
    // The write-protect register is written only when FWverSVN lies strictly between the two
    // thresholds.
    if (svn > kSvnWriteProtect && svn < kSvnWriteProtectFixed) fields.push_back({&v.edKC_WriteProtect, 0x2E, 1});
  } else {
    bank = 3;
    // This path writes four fields and the write-protect byte; the MT arc is read but not written.
    fields = {{&v.edKC_ZeroOffset, 0x00, 4}, {&v.edKC_PosFiltVal, 0x04, 4}, {&v.edKC_PosFiltSpeed, 0x08, 4},
              {&v.edKC_VelFiltVal, 0x0C, 4}, {&v.edKC_WriteProtect, 0x3E, 1}};
  }
  if (!a.WriteRegister(kBankSelectRegister, bank)) {
    s.LogError();
    // Unlike the Halgo page, a failure here does not mark the encoder as lost.
    return ConfigOutcome::Failed;
  }
  for (const Field& f : fields)
    if (auto stop = WriteFieldStep(s, *f.text, f.first, f.count)) return *stop;
  return StoreRestartReread(s, ReadKyrinConfig);
}

}  // namespace meridot
