/*
 * Maps a key code and the exact set of modifiers to a shortcut, and lists the pages the service
 * key reveals.
 */
#include "window/Shortcuts.h"

namespace meridot::window {

Shortcut ShortcutFor(int keyCode, ShiftState state) {
  constexpr ShiftState ctrl{false, false, true};
  constexpr ShiftState ctrlShift{true, false, true};
  constexpr ShiftState shiftAlt{true, true, false};
  // States are compared whole, so an extra modifier gives None. For example, Ctrl+Alt with '1'
  // gives None, not SupplyOn.
  switch (keyCode) {
    case 'A':
      if (state == ctrl) return Shortcut::ShowServicePages;
      if (state == ctrlShift) return Shortcut::ShowEverything;
      return Shortcut::None;
    case 'D':
      return state == shiftAlt ? Shortcut::ShowDebugUnlock : Shortcut::None;
    case '0':
    case '2':
      return state == ctrl ? Shortcut::SupplyOff : Shortcut::None;
    case '1':
      return state == ctrl ? Shortcut::SupplyOn : Shortcut::None;
    default:
      return Shortcut::None;
  }
}

std::vector<std::string_view> PagesShownByServiceKey(uint8_t encoderType) {
  // The order is fixed. The Kyrin error map, when present, is always last.
  std::vector<std::string_view> pages{"TabUserMem", "TabBissRegisters", "TabTest"};
  if (encoderType == 2 || encoderType == 7) pages.push_back("TabKyrinErrorMap");
  return pages;
}

}  // namespace meridot::window
