/*
 * Checks the window helpers that turn encoder values into report text, and the page-change planner
 * that decides bank selection, config reads and loop settings from the connection, active page,
 * encoder type and loop state. The parameterised table feeds PlanPageChange one input per case and
 * compares its three register decisions. The remaining tests cover the page table's fixed tab
 * order, the panel heights for small and large displays, and the version caption.
 */
#include <gtest/gtest.h>

#include "window/PageChange.h"
#include "window/Pages.h"
#include "window/WindowLayout.h"

namespace meridot::window {
namespace {

TEST(PageChangeTexts, DataLengthLines) {
  // Each value lands on its own CRLF-separated line, padded so the numbers line up in one column.
  EXPECT_EQ(EdsReportDataLenText(38, 36, 16, 20),
            "Total data length\r\nwritten in EDS:  38\r\nwritten in 0x43: 36\r\n"
            "Multiturn:       16\r\nSingleturn:      20");
}

TEST(PageChangeTexts, UserBankLines) {
  EXPECT_EQ(UserBankRangeText(65535, 65535), "First user bank: 65535\r\nLast user bank:  65535");
}

TEST(PageChangeTexts, PageNotFound) { EXPECT_EQ(PageNotFoundLine("TabX"), "Page not found \"TabX\""); }

// One row of the plan table; what names the case and is printed on failure, the other three fields
// are the expected plan.
struct PlanCase {
  const char* what;
  PageChangeInput in;
  bool debugBank, bankZero;
  ConfigRead read;
};

class PageChangePlans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PageChangePlans, RegisterWork) {
  const auto& c = GetParam();
  const auto plan = PlanPageChange(c.in);
  EXPECT_EQ(plan.selectDebugBank, c.debugBank) << c.what;
  EXPECT_EQ(plan.selectBankZero, c.bankZero) << c.what;
  EXPECT_EQ(plan.configRead, c.read) << c.what;
}

// Builds only the fields the plan table varies; every other input field keeps its default.
PageChangeInput In(bool connected, const char* page, uint8_t type, bool persistent = false) {
  PageChangeInput in;
  in.encoderConnected = connected;
  in.activePage = page;
  in.encoderType = type;
  in.showPersistentStatus = persistent;
  return in;
}

// The cases show that persistent status adds bank 0 on top of the debug bank, that a missing
// encoder cancels everything, and that the config read needs both a matching page and a matching
// encoder type.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageChangePlans,
    ::testing::Values(
        PlanCase{"debug page selects the debug bank", In(true, "TabKyrinDebug", 2), true, false, ConfigRead::None},
        PlanCase{"persistent status goes back to bank 0", In(true, "TabKyrinDebug", 2, true), true, true,
                 ConfigRead::None},
        PlanCase{"nothing without an encoder", In(false, "TabKyrinDebug", 2, true), false, false, ConfigRead::None},
        PlanCase{"Kyrin config", In(true, "TabKyrinConfig", 7), false, false, ConfigRead::Kyrin},
        PlanCase{"Kyrin config page with a Halgo reads nothing", In(true, "TabKyrinConfig", 3), false, false,
                 ConfigRead::None},
        PlanCase{"calibration with a Halgo reads the Halgo config", In(true, "TabCalibration", 8), false, false,
                 ConfigRead::Halgo},
        PlanCase{"calibration with a Kyrin-2", In(true, "TabCalibration", 2), false, false, ConfigRead::Kyrin},
        PlanCase{"calibration with a Kyrin-2 OLD reads nothing", In(true, "TabCalibration", 1), false, false,
                 ConfigRead::None},
        PlanCase{"Sorel config", In(true, "TabSorelConfig", 10), false, false, ConfigRead::Sorel},
        PlanCase{"calibration with no encoder", In(false, "TabCalibration", 9), false, false, ConfigRead::None}));

// Only a delay of exactly 1 triggers the reset; 2 already stays as it is.
TEST(PageChangePlan, LoopDelayOfOneGoesBackToFifty) {
  PageChangeInput in;
  in.loopDelayMs = 1;
  EXPECT_TRUE(PlanPageChange(in).resetLoopDelay);
  in.loopDelayMs = 2;
  EXPECT_FALSE(PlanPageChange(in).resetLoopDelay);
}

// A running search keeps enableLoop false; once it ends the same input turns the loop back on.
TEST(PageChangePlan, LoopStaysOffWhileSearching) {
  PageChangeInput in;
  in.searching = true;
  EXPECT_FALSE(PlanPageChange(in).enableLoop);
  in.searching = false;
  EXPECT_TRUE(PlanPageChange(in).enableLoop);
}

TEST(Pages, FifteenInTabOrder) {
  // Fifteen pages, with TabSystemConfig first at index 0 and TabTest last at index 14.
  ASSERT_EQ(kPages.size(), 15u);
  EXPECT_EQ(PageIndex("TabSystemConfig"), 0);
  EXPECT_EQ(PageIndex("TabTest"), 14);
  EXPECT_EQ(PageIndex("tabtest"), std::nullopt);  // names match exactly
}

TEST(WindowLayout, LargeDisplayRoundTripKeepsTheClientArea) {
  const int panelTop = kTitlePanelHeight + kStripHeight;
  const auto small = PositionLayoutFor(false);
  const auto large = PositionLayoutFor(true);
  EXPECT_EQ(small.panelHeight, 49);
  EXPECT_EQ(large.panelHeight, 84);
  // The large panel is 84 high against 49, so pages start 35 lower and the client area must grow
  // by exactly those 35 to keep the page height.
  EXPECT_EQ(ClientHeightFor(PageTopBelow(panelTop, small.panelHeight), PageHeight()), kClientHeight);
  EXPECT_EQ(ClientHeightFor(PageTopBelow(panelTop, large.panelHeight), PageHeight()), kClientHeight + 35);
}

TEST(WindowLayout, CaptionCarriesTheVersion) {
  EXPECT_EQ(CaptionWithVersion(1, 2, 3, 4), "Meridot for T554-3D and encoders Kyrin, Halgo, Sorel (1.2.3.4)");
}

}  // namespace
}  // namespace meridot::window
