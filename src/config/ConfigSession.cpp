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
  if (writeProtectEdit.empty()) return true;
  return s.host.Confirm(kLockQuestion);
}

int64_t EditNumber(std::string_view text) { return ParseConfigNumber(text).value_or(0); }

bool ZeroInRange(std::string_view zeroEdit, unsigned stLength) {
  const int64_t zero = EditNumber(zeroEdit);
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

}  // namespace meridot
