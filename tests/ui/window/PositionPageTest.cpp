// The Encoder Position page's own controls, edited as the user does.
#include <gtest/gtest.h>

#include <QSpinBox>

#include "FakeHost.h"
#include "ScriptedBox.h"
#include "ui/DeviceOpener.h"
#include "ui/MainWindow.h"
#include "ui/PositionPage.h"

namespace meridot::ui {
namespace {

class PositionControls : public ::testing::Test {
 protected:
  testing::FakeHost host;
  testing::ScriptedBox box;
  DeviceOpener opener{box, host};
  MainWindow w{host, opener, [] { return std::vector<std::string>{}; }};
  PositionPage& page = *w.position;
  AccessLayer& a = w.access();
};

TEST_F(PositionControls, InitialValuesReachTheFrameOnlyThroughTheHandlers) {
  EXPECT_EQ(a.MtLength, 0);
  EXPECT_EQ(a.StLength, 0);
  page.sePosMTlen->setValue(16);
  EXPECT_EQ(a.MtLength, 16);
  EXPECT_EQ(a.Position.MTmaxCount, 65536u);
  EXPECT_EQ(a.StLength, 0);  // the other length waits for its own change
}

TEST_F(PositionControls, SingleturnLengthTakesTheDenominatorFromTheDataSheet) {
  a.EdsSummary.SignalPeriods = 2048;
  a.EdsSummary.InterpolationCounts = 256;
  page.sePosSTlen->setValue(19);
  EXPECT_EQ(a.StLength, 19);
  EXPECT_EQ(a.Position.STmaxCount, 1u << 19);
  EXPECT_EQ(page.seDenominator->value(), 524288);
  EXPECT_DOUBLE_EQ(a.Position.Resolution_unit, 360.0 / 524288.0);

  // No data sheet: the product 0 is held at the spin edit's lower limit.
  a.EdsSummary.SignalPeriods = 0;
  page.sePosSTlen->setValue(20);
  EXPECT_EQ(page.seDenominator->value(), 1);
  EXPECT_DOUBLE_EQ(a.Position.Resolution_unit, 360.0);
}

TEST_F(PositionControls, NominatorAndDenominatorSetTheUnitPerCount) {
  page.seNominator->setValue(-10);
  EXPECT_DOUBLE_EQ(a.Position.Resolution_unit, -10.0);
  page.seDenominator->setValue(4);
  EXPECT_DOUBLE_EQ(a.Position.Resolution_unit, -2.5);
  page.edUnit->setText("mm");
  EXPECT_EQ(w.CurrentInput().Unit, "mm");
}

}  // namespace
}  // namespace meridot::ui
