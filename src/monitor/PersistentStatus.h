#pragma once
// The persistent status copy the encoders keep: the shared handlers of the
// three "Show Persistent Status" boxes and the three "Clear status" buttons
// of the Kyrin, Halgo and Sorel status pages.

#include <cstdint>
#include <optional>
#include <string>

namespace meridot {

class AccessLayer;

// The command that clears the persistent status (after the KEY 0xB4).
inline constexpr uint8_t kClearPersistentStatusCommand = 0x62;

struct PersistentStatusClick {
  bool kyrinClearEnabled = false;   // btnKyrinClearPersistentStatus
  bool halgo4ClearEnabled = false;  // btnHalgo4ClearPersistent
  bool selectBankZero = false;      // write bank 0 to 0x40 (result ignored)
};

// Any of the three boxes clicked: the Kyrin and Halgo clear buttons follow
// their own boxes; bank 0 is selected when an encoder is connected and the
// Kyrin or the Halgo box is checked. The Sorel box takes no part.
PersistentStatusClick cbKyrinShowPersistentStatusClick(bool kyrinChecked, bool halgo4Checked,
                                                       bool encoderConnected);

// Any of the three "Clear status" buttons: KEY 0xB4 to 0x48, then 0x62 to
// 0x49 (not tried after a failed KEY). The "Error (...)" log line on failure.
std::optional<std::string> btnClearPersistentStatusClick(AccessLayer& layer);

}  // namespace meridot
