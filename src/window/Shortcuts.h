#pragma once
// The main window's keyboard shortcuts. They are decided on key release from
// the key code (letters and digits by their character code: A = 65, 0 = 48)
// and the exact set of Shift, Alt and Ctrl held: Ctrl+Alt+A is not Ctrl+A.

#include <cstdint>
#include <string_view>
#include <vector>

namespace meridot::window {

struct ShiftState {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  friend bool operator==(const ShiftState&, const ShiftState&) = default;
};

enum class Shortcut {
  None,
  ShowServicePages,   // Ctrl+A: comms log box, user memory, registers, test pages
  ShowEverything,     // Ctrl+Shift+A: every tab and every hidden service control
  ShowDebugUnlock,    // Shift+Alt+D: the debug unlock button, when the debug tab shows
  SupplyOff,          // Ctrl+0 or Ctrl+2
  SupplyOn,           // Ctrl+1
};

Shortcut ShortcutFor(int keyCode, ShiftState state);

// Pages Ctrl+A makes visible (without activating them), in the order they
// are shown; the Kyrin error map only for the Kyrin types 2 and 7.
std::vector<std::string_view> PagesShownByServiceKey(uint8_t encoderType);

}  // namespace meridot::window
