/*
 * Checks that a key maps to a shortcut only under one exact modifier combination, and which pages
 * the service key reveals for each encoder type.
 */
#include <gtest/gtest.h>

#include "window/Shortcuts.h"

namespace meridot::window {
namespace {

struct KeyCase {
  int key;
  ShiftState state;
  Shortcut expected;
};

class ShortcutTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ShortcutTable, ExactShiftStateDecides) {
  const auto& c = GetParam();
  EXPECT_EQ(ShortcutFor(c.key, c.state), c.expected);
}

constexpr ShiftState kNone{};
// The constants' names read the three flags as Shift, Alt, Ctrl in that order.
constexpr ShiftState kCtrl{false, false, true};
constexpr ShiftState kCtrlShift{true, false, true};
constexpr ShiftState kCtrlAlt{false, true, true};
constexpr ShiftState kShiftAlt{true, true, false};
constexpr ShiftState kAll{true, true, true};
constexpr ShiftState kAlt{false, true, false};

// Digits 0 and 2 both switch the supply off with Ctrl and 1 switches it on, while 3 or any extra
// modifier gives no shortcut.
INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutTable,
    ::testing::Values(KeyCase{'A', kCtrl, Shortcut::ShowServicePages},
                      KeyCase{'A', kCtrlShift, Shortcut::ShowEverything},
                      KeyCase{'A', kCtrlAlt, Shortcut::None},  // Ctrl+Alt+A is not Ctrl+A
                      KeyCase{'A', kAll, Shortcut::None}, KeyCase{'A', kNone, Shortcut::None},
                      KeyCase{'D', kShiftAlt, Shortcut::ShowDebugUnlock}, KeyCase{'D', kAll, Shortcut::None},
                      KeyCase{'D', kAlt, Shortcut::None}, KeyCase{'0', kCtrl, Shortcut::SupplyOff},
                      KeyCase{'2', kCtrl, Shortcut::SupplyOff}, KeyCase{'1', kCtrl, Shortcut::SupplyOn},
                      KeyCase{'1', kCtrlShift, Shortcut::None}, KeyCase{'1', kNone, Shortcut::None},
                      KeyCase{'3', kCtrl, Shortcut::None}, KeyCase{'B', kCtrl, Shortcut::None}));

// Vectors are compared whole, so order matters: types 2 and 7 get the error map appended after the
// three base pages.
TEST(ServiceKeyPages, KyrinErrorMapOnlyForKyrinTypes) {
  using V = std::vector<std::string_view>;
  const V base{"TabUserMem", "TabBissRegisters", "TabTest"};
  V kyrin = base;
  kyrin.push_back("TabKyrinErrorMap");
  EXPECT_EQ(PagesShownByServiceKey(2), kyrin);
  EXPECT_EQ(PagesShownByServiceKey(7), kyrin);
  EXPECT_EQ(PagesShownByServiceKey(1), base);  // Kyrin-2 OLD has no error map
  EXPECT_EQ(PagesShownByServiceKey(3), base);  // Halgo
  EXPECT_EQ(PagesShownByServiceKey(8), base);
}

}  // namespace
}  // namespace meridot::window
