#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "window/TukeyWindow.h"

namespace meridot::window {
namespace {

TEST(TukeyWindow, CountDependsOnCodeLength) {
  EXPECT_EQ(TukeySampleCount(7), 49);
  EXPECT_EQ(TukeySampleCount(8), 48);
  EXPECT_EQ(TukeySampleCount(9), 54);  // as many as the harmonic analysis takes
  EXPECT_EQ(TukeySampleCount(10), 49);
}

TEST(TukeyWindow, LengthSevenFillsFortyNineWeights) {
  TukeyTable t;
  t.fill(-5.0f);
  FillTukeyWindow(7, t);
  const double first = (1.0 + std::cos(std::numbers::pi * (2.0 / (0.9f * 50.0) - 1.0))) / 2.0;
  EXPECT_NEAR(t[0], first, 1e-6);
  EXPECT_NEAR(t[0], 0.0049, 0.0001);
  EXPECT_FLOAT_EQ(t[24], 1.0f);  // the middle is untapered
  // Symmetric taper: the last filled entry mirrors the first.
  EXPECT_NEAR(t[48], t[0], 1e-5);
  EXPECT_FLOAT_EQ(t[49], -5.0f);  // beyond the count: untouched
}

TEST(TukeyWindow, LengthEightFillsFortyEight) {
  TukeyTable t;
  t.fill(-5.0f);
  FillTukeyWindow(8, t);
  EXPECT_NEAR(t[0], TukeyWeight(1, 50, 0.9f), 1e-7);
  EXPECT_NEAR(t[47], t[0], 1e-5);
  EXPECT_FLOAT_EQ(t[48], -5.0f);
}

TEST(TukeyWindow, LengthNineFillsTheFiftyFourTheAnalysisUses) {
  TukeyTable t;
  t.fill(-5.0f);
  FillTukeyWindow(9, t);
  EXPECT_NEAR(t[0], TukeyWeight(1, 56, 0.9f), 1e-7);
  EXPECT_NEAR(t[0], (1.0 + std::cos(std::numbers::pi * (2.0 / (0.9f * 55.0) - 1.0))) / 2.0, 1e-6);
  EXPECT_NEAR(t[53], t[0], 1e-5);
  EXPECT_GT(t[48], 0.0f);  // filled, not left from before
  EXPECT_FLOAT_EQ(t[54], -5.0f);
}

TEST(TukeyWindow, TinyTaperIsFlat) {
  EXPECT_DOUBLE_EQ(TukeyWeight(1, 51, 0.005f), 1.0);
  EXPECT_DOUBLE_EQ(TukeyWeight(0, 51, 0.005f), 1.0);
}

}  // namespace
}  // namespace meridot::window
