/*
 * The steps the configuration families share. A write runs them in order: the write-protect guard
 * and the zero-range check before any register is touched, then WriteFieldStep for each field,
 * then StoreRestartReread. Its restart switches the supply through the session's callback when one
 * is set and through the link otherwise.
 */
#include "config/ConfigSession.h"

#include "biss/EdsDisplay.h"
#include "config/ConfigField.h"
#include "link/ClockPower.h"

namespace meridot {

const std::string kLockQuestion =
    "Encoder Write Protect register contents is not 0xA6.\r\n"
    "This operation will irreversibly lock the encoder!\r\n"
    "Are you sure?";

void ConfigSession::SwitchPower(bool on) {
  if (switchPower)
    switchPower(on);
  else
    SwitchEncoderPower(access.link, on);
}

void ConfigSession::EdsDisplay() {
  if (edsDisplay)
    edsDisplay();
  else
    for (const std::string& line : ReadEdsDisplay(access, format).logLines) Log(line);
}

bool WriteProtectGuard(ConfigSession& s, std::string_view writeProtectEdit) {
  if (writeProtectEdit == kWriteAllowedText) return true;
  s.Inform(kWriteProtectedText);
  // An empty edit writes nothing, so it gets the notice but no question.
  if (writeProtectEdit.empty()) return true;
  return s.host.Confirm(kLockQuestion);
}

int64_t EditNumber(std::string_view text) { return ParseConfigNumber(text).value_or(0); }

bool ZeroInRange(std::string_view zeroEdit, unsigned stLength) {
  const int64_t zero = EditNumber(zeroEdit);
  // A non-number counts as 0 and passes. With a length of 17 the highest allowed zero is 131071,
  // and 131072 is refused.
  if (zero < 0) return false;
  // 2^L - 1 without overflow for any length the frame can have.
  const uint64_t highest = stLength >= 64 ? UINT64_MAX : (uint64_t{1} << stLength) - 1;
  return static_cast<uint64_t>(zero) <= highest;
}

void RestartEncoder(ConfigSession& s) {
  s.host.Delay(500);
  s.SwitchPower(false);
  s.host.Sleep(1200);
  s.SwitchPower(true);
  s.host.Sleep(200);
}

std::string UnsignedField(const TBiSS_bank& bank, int first, int count) {
  return std::to_string(BigEndian(bank, first, count));
}

bool ReadBank4CalibrationTimeout(ConfigSession& s) {
  AccessLayer& a = s.access;
  if (!a.WriteRegister(kBankSelectRegister, 4) || !a.ReadRegisters(0x0C, 1)) return false;
  // Bank 4 stays selected and RegisterBuffer holds only this one register afterwards, so callers
  // either read further bank 4 registers or select another bank next.
  s.view.edCAL_timeout = std::to_string(a.RegisterBuffer[0]);
  s.view.edCAL_timeoutEnabled = true;
  return true;
}

std::optional<ConfigOutcome> WriteFieldStep(ConfigSession& s, const std::string& text, uint8_t first, int count) {
  const FieldWriteResult r = WriteConfigField(s.access, text, first, count);
  if (r.status == FieldWriteStatus::NotAnInteger) {
    s.Refuse(r.message);
    return ConfigOutcome::Refused;
  }
  // TooManyBytes also lands here, as Failed.
  if (!r.ok()) {
    s.LogError();
    return ConfigOutcome::Failed;
  }
  return std::nullopt;
}

ConfigOutcome StoreRestartReread(ConfigSession& s, bool (*reread)(ConfigSession&)) {
  if (!s.access.SaveToFlash(kCommandStore)) {
    s.LogError();
    return ConfigOutcome::Failed;
  }
  RestartEncoder(s);
  // A failed reread turns an otherwise stored write into Failed.
  return reread(s) ? ConfigOutcome::Done : ConfigOutcome::Failed;
}

}  // namespace meridot
