/*
 * Handlers the status pages share for the persistent status: which clear buttons the show boxes
 * enable, and the clear command sent to the encoder.
 */
#include "monitor/PersistentStatus.h"

#include "biss/AccessLayer.h"

namespace meridot {

PersistentStatusClick cbKyrinShowPersistentStatusClick(bool kyrinChecked, bool halgo4Checked,
                                                       bool encoderConnected) {
  PersistentStatusClick click;
  click.kyrinClearEnabled = kyrinChecked;
  click.halgo4ClearEnabled = halgo4Checked;
  click.selectBankZero = encoderConnected && (kyrinChecked || halgo4Checked);
  return click;
}

std::optional<std::string> btnClearPersistentStatusClick(AccessLayer& layer) {
  // Success gives no log line; on failure the line carries the access layer's error text.
  if (layer.SaveToFlash(kClearPersistentStatusCommand)) return std::nullopt;
  return "Error (" + layer.BissErrorText + ")";
}

}  // namespace meridot
