// The installation chart: angle folding, the feed rule, reference levels,
// "Copy data", the air-gap zero; and the persistent-status handlers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "StatusFixture.h"
#include "biss/EncoderSignature.h"
#include "monitor/InstallationChart.h"
#include "monitor/PersistentStatus.h"

namespace meridot {
namespace {

TEST(InstallationChartAngle, FoldsIntoOneTurn) {
  struct Case {
    double in, out;
  };
  // Positive whole turns fold to 360 and zero or negative ones to 0, so positive input lands in
  // (0, 360] and the rest in [0, 360).
  for (const Case& c : {Case{-30, 330}, Case{725, 5}, Case{360, 360}, Case{0, 0}, Case{720, 360}, Case{-360, 0},
                        Case{-720, 0}, Case{359.5, 359.5}, Case{360.25, 0.25}, Case{-0.25, 359.75},
                        Case{-1080.5, 359.5}})
    EXPECT_DOUBLE_EQ(FoldAngle(c.in), c.out) << c.in;
}

TEST(InstallationChartAngle, HugePositionsFoldAtOnce) {
  // A multiturn encoder with a big nominator: billions of turns, and values
  // beyond 3e18 where adding 360 no longer changes the number.
  for (double v : {4.2e9 * 360 + 12.5, 3.1e18, -3.1e18, 1e300, -1e300, std::numeric_limits<double>::max()}) {
    const double a = FoldAngle(v);
    EXPECT_TRUE(v > 0 ? (a > 0 && a <= 360) : (a >= 0 && a < 360)) << v << " -> " << a;
    // The folded angle must match fmod of the input modulo 360, even where a step-by-step fold
    // could never finish.
    EXPECT_DOUBLE_EQ(std::fmod(a - std::fmod(v, 360.0), 360.0), 0.0) << v;
  }
  EXPECT_DOUBLE_EQ(FoldAngle(4.2e9 * 360 + 12.5), 12.5);
  // Just below 0: inside [0, 360), never 360.
  EXPECT_LT(FoldAngle(-1e-300), 360.0);
}

TEST(InstallationChartFeed, MovesOfMoreThanTenCountsOnly) {
  InstallationChart chart;
  chart.leftMax = 600;
  // A point is added only when the single-turn count moved by more than 10 from TestStOld. Moves
  // of exactly 10 in either direction are refused, and 11 is taken.
  EXPECT_FALSE(chart.Feed({.TestStOld = 100, .ST_value = 110, .Position_unit = 5, .AirGap = 200}));
  EXPECT_FALSE(chart.Feed({.TestStOld = 100, .ST_value = 90, .Position_unit = 5, .AirGap = 200}));
  EXPECT_TRUE(chart.Feed({.TestStOld = 100, .ST_value = 111, .Position_unit = -30, .AirGap = 200}));
  // A wrapped single-turn far away from the reference, computed without overflow.
  EXPECT_TRUE(chart.Feed({.TestStOld = 0xFFFFFFFFll, .ST_value = 0, .Position_unit = 725, .AirGap = 210,
                          .WarnBit = true, .ErrCRC = true}));
  // A NaN position is refused even though the count moved by 50.
  EXPECT_FALSE(chart.Feed({.TestStOld = 0, .ST_value = 50, .Position_unit = std::nan(""), .AirGap = 1}));
  ASSERT_EQ(chart.serSignal.size(), 2u);
  EXPECT_EQ(chart.serSignal[0], (InstallChartPoint{330, 200, kAirGapPointColour}));
  EXPECT_EQ(chart.serSignal[1], (InstallChartPoint{5, 210, kAirGapWarnColour}));
  ASSERT_EQ(chart.serPointErrWarn.size(), 1u);
  // A CRC flag adds a second point in its own series at the same angle. The warning flag only
  // changes the colour of the air-gap point.
  EXPECT_EQ(chart.serPointErrWarn[0], (InstallChartPoint{5, 580, kCrcPointColour}));
}

InstallReference Reference(float k, float n) {
  InstallReference r;
  r.PartNumber = "QD049AFB19BLA10";
  r.FWverSVN = 9860;
  r.AirGapK = k;
  r.AirGapN = n;
  return r;
}

TEST(InstallationChartReference, LevelsAndAxes) {
  InstallationChart chart;
  EXPECT_EQ(chart.leftMax, 550);
  // The three levels lie on the K·ln(level)+N curve. The axis top is the error level plus 50
  // (575.2 + 50 = 625.2). The closest gap, 14.8, is not negative, so the bottom of the axis stays
  // at 0.
  chart.cbKinstallDrawClick(Reference(-100, 1000));
  ASSERT_EQ(chart.serAmplMax.size(), 2u);
  EXPECT_NEAR(chart.serAmplMax[0].y, 14.8, 0.05);
  EXPECT_EQ(chart.serAmplMax[0].x, 0);
  EXPECT_EQ(chart.serAmplMax[1].x, 360);
  EXPECT_EQ(chart.serAmplMax[0].rgb, kReferenceColour);
  EXPECT_NEAR(chart.serAmplWarning[0].y, 470.2, 0.05);
  EXPECT_NEAR(chart.serAmplError[1].y, 575.2, 0.05);
  EXPECT_EQ(chart.serAmplError[1].rgb, kErrorLevelColour);
  EXPECT_EQ(chart.leftMin, 0);
  EXPECT_NEAR(chart.leftMax, 625.2, 0.05);
  EXPECT_EQ(chart.bottomMax, 360);

  // Every click appends; a changed N leaves two levels until "Clear chart".
  chart.serSignal.push_back({10, 20});
  chart.cbKinstallDrawClick(Reference(-100, 900));
  EXPECT_EQ(chart.serAmplMax.size(), 4u);
  // With N lowered by 100, the warning level drops by the same 100, from 470.2 to 370.2.
  EXPECT_NEAR(chart.serAmplWarning[2].y, 370.2, 0.05);
  chart.btnKinstallClearClick(Reference(-100, 900));
  EXPECT_TRUE(chart.serSignal.empty());
  EXPECT_EQ(chart.serAmplMax.size(), 2u);
  EXPECT_EQ(chart.serAmplError.size(), 2u);

  // A negative closest gap lowers the axis; an old QD115 reports 7000 at most.
  InstallReference old = Reference(-100, 800);
  old.PartNumber = "QD115AFB19";
  old.FWverSVN = 9859;
  chart.btnKinstallClearClick(old);
  // With N = 800, ln 7000 · −100 + 800 ≈ −85.4. The bottom of the axis moves to that value minus
  // 50.
  EXPECT_NEAR(chart.serAmplMax[0].y, std::log(7000.0) * -100 + 800, 1e-3);
  EXPECT_NEAR(chart.leftMin, std::log(7000.0) * -100 + 800 - 50, 1e-3);

  // A Tavo encoder: one full scale in user units along the bottom.
  InstallReference tavo = Reference(-100, 1000);
  tavo.EncoderType = kTypeTavo;
  tavo.STmaxCount = 1 << 24;
  tavo.Resolution_unit = 0.01;
  chart.cbKinstallDrawClick(tavo);
  // The bottom axis spans STmaxCount · Resolution_unit = 16777216 · 0.01 = 167772.16 user units.
  EXPECT_DOUBLE_EQ(chart.bottomMax, (1 << 24) * 0.01);
}

TEST(InstallationChartCopy, TwentyPointsAreNotEnough) {
  TEncoderSignature s;
  s.PartNumber = "QD049AFB19BLA10";
  s.SerialNumber = "A123456";
  s.FWverStr = "2.9.12.9860";
  const std::string identity = "Part number: QD049AFB19BLA10\r\nSerial number: A123456\r\nFW version: 2.9.12.9860\r\n";
  InstallationChart chart;
  for (int i = 0; i < 20; ++i) chart.serSignal.push_back({double(i), 200.0 + i});
  EXPECT_EQ(chart.CopyDataText(s), identity + "Not enough data points recorded!\r\n");
  chart.serSignal.push_back({20, 220.5});  // 21 points: 200..219 and 220.5
  // The average is (4190 + 220.5) / 21 ≈ 210.02, shown as 210, and the 220.5 maximum is shown as
  // 220.
  EXPECT_EQ(chart.CopyDataText(s), identity + "Min: 200 µm\r\nMax: 220 µm\r\nAvg: 210 µm\r\n");

  // Minimum and maximum start at 9999 and -9999.
  chart.serSignal.assign(21, {0, 12000});
  // Every value is 12000, above the 9999 starting minimum, so the minimum is never replaced and
  // stays 9999.
  EXPECT_EQ(chart.CopyDataText(s), identity + "Min: 9999 µm\r\nMax: 12000 µm\r\nAvg: 12000 µm\r\n");
  chart.serSignal.assign(21, {0, -10000.5});
  EXPECT_EQ(chart.CopyDataText(s), identity + "Min: -10000 µm\r\nMax: -9999 µm\r\nAvg: -10000 µm\r\n");
}

TEST(InstallationChartZero, TheLastGapBecomesZero) {
  FormatSettings f;
  f.DecimalSeparator = ",";
  const AirGapZero z = lblKyrinairGapDblClick(-83.5563f, 846.1f, 212.25, f);
  // The new N is the old N minus the last gap: 846.1 − 212.25 = 633.85. It is shown with two
  // decimals and the comma separator.
  EXPECT_FLOAT_EQ(z.AirGapN, 846.1f - 212.25f);
  EXPECT_EQ(z.lblInstallCoeff, "K = -83,56\r\nN = 633,85");
  // The signal level that gave 212.25 under the old K and N now gives a gap of 0.
  EXPECT_NEAR(KyrinAirGap(std::exp((212.25 - 846.1) / -83.5563), -83.5563f, z.AirGapN), 0, 1e-3);
}

TEST(PersistentStatusBoxes, ClearButtonsAndBankZero) {
  struct Case {
    bool kyrin, halgo, connected;
    PersistentStatusClick out;
  };
  for (const Case& c : {Case{true, false, false, {true, false, false}}, Case{true, false, true, {true, false, true}},
                        Case{false, true, true, {false, true, true}}, Case{false, false, true, {false, false, false}},
                        Case{true, true, true, {true, true, true}}}) {
    // In these cases the Kyrin clear button follows its box even while disconnected. Bank 0 is
    // selected only when connected and at least one box is checked.
    const PersistentStatusClick got = cbKyrinShowPersistentStatusClick(c.kyrin, c.halgo, c.connected);
    EXPECT_EQ(got.kyrinClearEnabled, c.out.kyrinClearEnabled);
    EXPECT_EQ(got.halgo4ClearEnabled, c.out.halgo4ClearEnabled);
    EXPECT_EQ(got.selectBankZero, c.out.selectBankZero) << c.kyrin << c.halgo << c.connected;
  }
}

struct PersistentClear : ::testing::Test, testing::StatusFixture {};

TEST_F(PersistentClear, KeyThenCommandAndTheErrorLine) {
  Writable(0x48, 0xB4);
  Writable(0x49, 0x62);
  // A success returns no line. The key 0xB4 = 180 is written to 72, then the value 0x62 = 98 to
  // 73, in that order.
  EXPECT_EQ(btnClearPersistentStatusClick(layer), std::nullopt);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"Ws180:072", "Ws098:073"}));

  // This scripted reply makes the key write fail, and the click returns the error line built from
  // BissErrorText.
  replies["Ws180:072"] = "3:00\r";
  const auto line = btnClearPersistentStatusClick(layer);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(*line, "Error (" + layer.BissErrorText + ")");
  EXPECT_FALSE(layer.BissErrorText.empty());
  EXPECT_EQ(Sent(), std::vector<std::string>{"Ws180:072"});  // no command after a failed KEY
}

}  // namespace
}  // namespace meridot
