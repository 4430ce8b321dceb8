// The figures of the Kyrin debug readout: the page layouts, the envelope,
// the decoding marks, the code-word texts, the harmonic amplitudes, the
// line fits and the tilt, the cycle-time report.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "biss/EncoderType.h"
#include "diag/CycleTime.h"
#include "diag/DebugPageDecoder.h"
#include "diag/HarmonicAnalysis.h"
#include "diag/SensorEnvelope.h"
#include "diag/SensorTilt.h"

namespace meridot {

void PrintTo(const ChartPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

TEST(DebugCodeLength, LevelsAndFillerByLength) {
  struct Case {
    int32_t length;
    int levels;
    int filler;
  };
  for (const Case c : {Case{5, 10, 12}, Case{6, 8, 10}, Case{7, 7, 8}, Case{8, 6, 7}, Case{9, 6, 6}, Case{10, 0, 0},
                       Case{4, 0, 0}, Case{-1, 0, 0}}) {
    const CodeLengthRow row = CodeLengthFor(c.length);
    EXPECT_EQ(row.levels, c.levels) << c.length;
    EXPECT_EQ(row.fillerBlanks, c.filler) << c.length;
    EXPECT_EQ(row.covered(), c.levels > 0) << c.length;
  }
}

TEST(DebugCodeLength, LayoutByKindAndFirmware) {
  EXPECT_EQ(DebugLayoutFor(kTypeKyrin4, 0), DebugLayout::Kyrin4);
  EXPECT_EQ(DebugLayoutFor(kTypeKyrin2, 8), DebugLayout::Kyrin2);
  EXPECT_EQ(DebugLayoutFor(kTypeKyrin2Old, 12), DebugLayout::Kyrin2);
  EXPECT_EQ(DebugLayoutFor(kTypeKyrin2, 7), DebugLayout::Kyrin2Old);
  EXPECT_EQ(DebugLayoutFor(kTypeKyrin2Old, 5), DebugLayout::Kyrin2Old);
}

// A page whose MIS bytes count -1, -2, ... so that signedness shows, with
// the trailing bytes set per test.
TBiSS_bank MisPage() {
  TBiSS_bank page{};
  for (int i = 0; i < 64; ++i) page[i] = static_cast<uint8_t>(-(i + 1));
  return page;
}

struct Fields : ::testing::Test {
  TKyrinDebug f;
  void SetUp() override {
    // Older values that layouts without these fields keep.
    f.Kyrindbg_MIS.fill(77);
    f.Kyrindbg_CycleTime = 4444;
    f.Kyrindbg_ResetCnt = 55;
    f.Kyrindbg_komparacijski_nivo = -9;
    f.Kyrindbg_komp_warning = 9;
    f.Kyrindbg_IzbranDekod = 99;
  }
};

TEST_F(Fields, KyrinFourLayout) {
  TBiSS_bank page = MisPage();
  page[56] = 0x01; page[57] = 0x2C;  // A
  page[58] = 0x00; page[59] = 0x96;  // B
  page[60] = 0xF6;                   // level -10
  page[61] = 30;
  page[62] = 31;
  const DecodedDebugPage d = DecodeDebugPage(page, DebugLayout::Kyrin4, 6, f);
  EXPECT_EQ(f.MisSensors, 56);
  EXPECT_EQ(f.Kyrindbg_MIS[0], -1);
  EXPECT_EQ(f.Kyrindbg_MIS[55], -56);
  EXPECT_EQ(d.wordA, 0x012C);
  EXPECT_EQ(d.wordB, 0x0096);
  EXPECT_EQ(f.Kyrindbg_komparacijski_nivo, -10);
  EXPECT_EQ(f.Kyrindbg_komp_warning, 30);
  EXPECT_TRUE(d.phaseAvailable);
  EXPECT_FALSE(d.speed);
  EXPECT_EQ(f.Kyrindbg_IzbranDekod, 6);
  // No cycle time or reset counter on this page.
  EXPECT_EQ(f.Kyrindbg_CycleTime, 4444);
  EXPECT_EQ(f.Kyrindbg_ResetCnt, 55);
}

TEST_F(Fields, KyrinFourPhaseScalesTheRawValue) {
  struct Case {
    uint8_t raw;
    int levels;
    int phase;
  };
  // (levels - 1) * d / 31 to the nearest integer, plus 1.
  for (const Case c : {Case{31, 6, 6}, Case{0, 6, 1}, Case{15, 6, 3}, Case{31, 10, 10}, Case{16, 8, 5}, Case{3, 6, 1}}) {
    TBiSS_bank page{};
    page[62] = c.raw;
    DecodeDebugPage(page, DebugLayout::Kyrin4, c.levels, f);
    EXPECT_EQ(f.Kyrindbg_IzbranDekod, c.phase) << int(c.raw) << " with " << c.levels << " levels";
  }
}

TEST_F(Fields, KyrinFourWithoutLevelsHasNoPhase) {
  // A code length the table does not cover: no phase from "levels - 1" < 0.
  TBiSS_bank page{};
  page[62] = 31;
  const DecodedDebugPage d = DecodeDebugPage(page, DebugLayout::Kyrin4, 0, f);
  EXPECT_FALSE(d.phaseAvailable);
  EXPECT_EQ(f.Kyrindbg_IzbranDekod, 99);
}

TEST_F(Fields, KyrinTwoLayout) {
  TBiSS_bank page = MisPage();
  page[53] = 4;
  page[54] = 0x00; page[55] = 0x5A;
  page[56] = 0x00; page[57] = 0x35;
  page[58] = 0x03; page[59] = 0xDE;  // 990
  page[60] = 7;
  const DecodedDebugPage d = DecodeDebugPage(page, DebugLayout::Kyrin2, 7, f);
  EXPECT_EQ(f.MisSensors, 53);
  EXPECT_EQ(f.Kyrindbg_MIS[52], -53);
  EXPECT_EQ(f.Kyrindbg_MIS[53], 77);  // beyond the reading: older contents
  EXPECT_TRUE(d.phaseAvailable);
  EXPECT_EQ(f.Kyrindbg_IzbranDekod, 4);
  EXPECT_EQ(d.wordA, 0x5A);
  EXPECT_EQ(d.wordB, 0x35);
  EXPECT_EQ(f.Kyrindbg_CycleTime, 990);
  EXPECT_EQ(f.Kyrindbg_ResetCnt, 7);
  EXPECT_EQ(f.Kyrindbg_komparacijski_nivo, -9);
  EXPECT_EQ(f.Kyrindbg_komp_warning, 9);
}

TEST_F(Fields, OldKyrinTwoLayoutCarriesSpeed) {
  TBiSS_bank page = MisPage();
  page[53] = 4;  // not used here
  page[54] = 0x00; page[55] = 0x5A;
  page[56] = 0x00; page[57] = 0x35;
  page[58] = 0xFF; page[59] = 0x38;  // -200
  page[60] = 0x03; page[61] = 0xF2;  // 1010
  page[62] = 3;
  const DecodedDebugPage d = DecodeDebugPage(page, DebugLayout::Kyrin2Old, 6, f);
  EXPECT_EQ(f.MisSensors, 53);
  EXPECT_FALSE(d.phaseAvailable);
  ASSERT_TRUE(d.speed);
  EXPECT_EQ(*d.speed, -200);
  EXPECT_EQ(f.Kyrindbg_IzbranDekod, 99);
  EXPECT_EQ(f.Kyrindbg_CycleTime, 1010);
  EXPECT_EQ(f.Kyrindbg_ResetCnt, 3);
  EXPECT_EQ(d.wordA, 0x5A);
}

TEST(DebugEnvelope, FirstReadingAfterClearEqualsTheValues) {
  MisValues mis{}, max, min;
  max.fill(-128);
  min.fill(127);
  for (int i = 0; i < 53; ++i) mis[i] = static_cast<int8_t>(i * 4 - 100);
  const EnvelopeSeries s = UpdateEnvelope(mis, 53, max, min);
  for (int i = 0; i < 53; ++i) {
    EXPECT_EQ(max[i], mis[i]);
    EXPECT_EQ(min[i], mis[i]);
  }
  EXPECT_EQ(max[53], -128);  // beyond the reading: untouched
  ASSERT_EQ(s.mis.size(), 53u);
  EXPECT_EQ(s.mis.front(), (ChartPoint{1, -100}));
  EXPECT_EQ(s.mis.back(), (ChartPoint{53, 108}));
  ASSERT_EQ(s.max.size(), 54u);
  EXPECT_EQ(s.max.front(), (ChartPoint{0.5, -100}));
  EXPECT_EQ(s.max[52], (ChartPoint{52.5, 108}));
  // The stair is closed after the last sensor with its value.
  EXPECT_EQ(s.max.back(), (ChartPoint{53.5, 108}));
  EXPECT_EQ(s.min.back(), (ChartPoint{53.5, 108}));
}

TEST(DebugEnvelope, GrowsOverReadings) {
  MisValues a{}, b{}, max, min;
  max.fill(-128);
  min.fill(127);
  a[0] = 10;  a[1] = -50;
  b[0] = -20; b[1] = 60;
  UpdateEnvelope(a, 2, max, min);
  const EnvelopeSeries s = UpdateEnvelope(b, 2, max, min);
  EXPECT_EQ(max[0], 10);
  EXPECT_EQ(min[0], -20);
  EXPECT_EQ(max[1], 60);
  EXPECT_EQ(min[1], -50);
  EXPECT_EQ(s.mis[1], (ChartPoint{2, 60}));
  EXPECT_EQ(s.min[1], (ChartPoint{1.5, -50}));
}

TEST(DebugDecoding, MarksOneSensorPerCodeBit) {
  MisValues mis{};
  for (int i = 0; i < 56; ++i) mis[i] = static_cast<int8_t>(i);
  const auto points = DecodingPoints(mis, 53, 8, 6, 3);
  std::vector<ChartPoint> expected;
  for (int s : {3, 9, 15, 21, 27, 33, 39, 45}) expected.push_back({double(s), double(s - 1)});
  EXPECT_EQ(points, expected);
}

TEST(DebugDecoding, SensorsOutsideTheReadingAreLeftOut) {
  MisValues mis{};
  // Phase 0 would mark sensor 0; a large phase runs past the 53 values.
  EXPECT_EQ(DecodingPoints(mis, 53, 7, 7, 0).size(), 6u);
  const auto far = DecodingPoints(mis, 53, 9, 6, 10);
  ASSERT_EQ(far.size(), 8u);  // 10, 16, ..., 52; 58 is not there
  EXPECT_EQ(far.back().x, 52);
}

TEST(DebugDecoding, ComparisonBandInDrawingOrder) {
  const auto band = ComparisonBand(-10, 30, 56);
  const std::vector<ChartPoint> expected = {{0, 20}, {56.5, 20}, {56.5, -10}, {0, -10}, {0, -40}, {56.5, -40}};
  EXPECT_EQ(band, expected);
}

TEST(DebugCodeWords, LowBitsWithFiller) {
  EXPECT_EQ(CodeWordBits(7, 0xFF5A), "1011010");
  EXPECT_EQ(CodeWordBits(9, 0x0035), "000110101");
  EXPECT_EQ(CodeWordsText("101", "01", 2), "1  0  1  \r\n0  1  ");
  EXPECT_EQ(CodeWordsText("11", "00", 0), "11\r\n00");
}

// A window of ones over all 56 entries.
window::TukeyTable Ones() {
  window::TukeyTable w;
  w.fill(1.0f);
  return w;
}

TEST(DebugHarmonics, OneSampleGivesItsWeightedValue) {
  // Only M1 (angle 0): Scos = M1 * W0 = 50, Ssin = 0, amplitude 50 / 4 =
  // 12.5, a half, to the even 12. MIS value 0 never takes part.
  MisValues mis{};
  mis[0] = 127;
  mis[1] = 100;
  window::TukeyTable w{};
  w[0] = 0.5f;
  const auto a = HarmonicAmplitudes(mis, 53, 7, w);
  EXPECT_EQ(a, (std::array<int64_t, 3>{12, 12, 12}));
}

TEST(DebugHarmonics, ACosineOfOrderLShowsInTheCentreBar) {
  const int32_t length = 7;  // 49 samples
  MisValues mis{};
  for (int j = 1; j <= 49; ++j)
    mis[j] = static_cast<int8_t>(std::lround(80 * std::cos(2 * std::numbers::pi * length * (j - 1) / 49.0)));
  const auto a = HarmonicAmplitudes(mis, 53, length, Ones());
  // sum of 80 cos^2 over 49 samples = 80 * 49 / 2, over 4.
  EXPECT_NEAR(static_cast<double>(a[1]), 80.0 * 49 / 2 / 4, 2);
  EXPECT_LT(a[0], 5);
  EXPECT_LT(a[2], 5);
}

TEST(DebugHarmonics, LengthNineNeverReadsPastAKyrinTwoReading) {
  // 54 samples for length 9, but a Kyrin-2 reading has 53 values (0..52):
  // what lies beyond them is older contents and must not count.
  MisValues mis{};
  for (int j = 1; j <= 52; ++j) mis[j] = static_cast<int8_t>((j % 6) * 20 - 50);
  window::TukeyTable w = Ones();
  const auto clean = HarmonicAmplitudes(mis, 53, 9, w);
  mis[53] = 127;
  mis[54] = -128;
  mis[55] = 127;
  EXPECT_EQ(HarmonicAmplitudes(mis, 53, 9, w), clean);
  // A Kyrin-4 reading of 56 values does take samples 53 and 54.
  EXPECT_NE(HarmonicAmplitudes(mis, 56, 9, w), clean);
  EXPECT_EQ(HarmonicSampleCount(9), 54);
  EXPECT_EQ(HarmonicSampleCount(8), 48);
  EXPECT_EQ(HarmonicSampleCount(7), 49);
  EXPECT_EQ(HarmonicSampleCount(10), 49);
}

TEST(DebugHarmonics, NoReadingNoAmplitude) {
  MisValues mis{};
  mis.fill(100);
  EXPECT_EQ(HarmonicAmplitudes(mis, 0, 7, Ones()), (std::array<int64_t, 3>{0, 0, 0}));
}

TEST(DebugLineFit, ExactLineAndDegenerateSets) {
  std::vector<ChartPoint> line;
  for (int i = 1; i <= 10; ++i) line.push_back({double(i), 0.25 * i + 3});
  const LineFit f = FitLine(line);
  EXPECT_DOUBLE_EQ(f.slope, 0.25);
  EXPECT_DOUBLE_EQ(f.intercept, 3);
  EXPECT_NEAR(f.correlation, 1.0, 1e-12);

  // All y equal, all x equal, nothing at all: slope and intercept 0.
  for (const auto& points : {std::vector<ChartPoint>{{1, 5}, {2, 5}, {3, 5}},
                             std::vector<ChartPoint>{{4, 1}, {4, 2}, {4, 7}}, std::vector<ChartPoint>{}}) {
    const LineFit d = FitLine(points);
    EXPECT_EQ(d.slope, 0);
    EXPECT_EQ(d.intercept, 0);
  }
}

// An integer envelope over i = 1 .. 55 whose least-squares slope is exactly
// `slope` (a Kyrin-4 reading: 56 values). Starts from the rounded line and
// moves single points until the sum of (i - 28) * y is slope * 13860.
MisValues EnvelopeWithSlope(double slope, int base) {
  MisValues y{};
  for (int i = 1; i <= 55; ++i) y[i] = static_cast<int8_t>(base + std::lround(slope * (i - 28)));
  long target = std::lround(slope * 13860), sum = 0;
  for (int i = 1; i <= 55; ++i) sum += (i - 28) * y[i];
  long missing = target - sum;
  for (int w = 27; w > 0 && missing != 0;) {
    if (std::labs(missing) >= w) {
      const int step = missing > 0 ? 1 : -1;
      y[28 + w] = static_cast<int8_t>(y[28 + w] + step);
      missing -= step * w;
    } else {
      --w;
    }
  }
  return y;
}

TEST(DebugTilt, SlopesQuarterAndTenthGiveFifteenOnYellow) {
  const MisValues max = EnvelopeWithSlope(0.25, 40), min = EnvelopeWithSlope(0.10, -40);
  const SensorTiltResult t = SensorTilt(max, min, 56, FormatSettings{});
  EXPECT_NEAR(t.upper.slope, 0.25, 1e-12);
  EXPECT_NEAR(t.lower.slope, 0.10, 1e-12);
  EXPECT_EQ(t.text, "Sensor tilt = 15.0");
  EXPECT_EQ(t.colour, IndicatorColour::Yellow);
  // The fitted lines run from sensor 2 to sensor 56 (drawn one to the right).
  ASSERT_EQ(t.line1.size(), 2u);
  EXPECT_EQ(t.line1[0].x, 2);
  EXPECT_NEAR(t.line1[0].y, t.upper.At(1), 1e-12);
  EXPECT_EQ(t.line1[1].x, 56);
  EXPECT_NEAR(t.line1[1].y, t.upper.At(55), 1e-12);
}

TEST(DebugTilt, FlatEnvelopeLiesOnZero) {
  MisValues max{}, min{};
  max.fill(90);
  min.fill(-90);
  const SensorTiltResult t = SensorTilt(max, min, 53, FormatSettings{});
  EXPECT_EQ(t.upper.slope, 0);
  EXPECT_EQ(t.upper.intercept, 0);
  EXPECT_EQ(t.line1, (std::vector<ChartPoint>{{2, 0}, {53, 0}}));
  EXPECT_EQ(t.text, "Sensor tilt = 0.0");
  EXPECT_EQ(t.colour, IndicatorColour::VerdictMatch);
}

TEST(DebugTilt, ColourBands) {
  struct Case {
    double tilt;
    IndicatorColour colour;
  };
  for (const Case c : {Case{0, IndicatorColour::VerdictMatch}, Case{9.99, IndicatorColour::VerdictMatch},
                       Case{-9.99, IndicatorColour::VerdictMatch}, Case{10, IndicatorColour::Yellow},
                       Case{-19.9, IndicatorColour::Yellow}, Case{20, IndicatorColour::VerdictMismatch},
                       Case{-250, IndicatorColour::VerdictMismatch}})
    EXPECT_EQ(TiltColour(c.tilt), c.colour) << c.tilt;
  EXPECT_EQ(RgbOf(IndicatorColour::VerdictMatch), 0xAEFFD7u);  // (174, 255, 215)
}

TEST(DebugTilt, NegativeTiltAndDecimalSeparator) {
  MisValues max{}, min{};
  for (int i = 0; i < 56; ++i) min[i] = static_cast<int8_t>(i);  // slope 1 below, flat above
  max.fill(100);
  const SensorTiltResult t = SensorTilt(max, min, 56, FormatSettings{",", "."});
  EXPECT_EQ(t.text, "Sensor tilt = -100,0");
  EXPECT_EQ(t.colour, IndicatorColour::VerdictMismatch);
}

TEST(DebugCycleTime, SmallestOfTheLastTen) {
  CycleHistory h;
  h.fill(0xFFFF);
  uint16_t m = 0;
  for (uint16_t t : {1000, 990, 1010, 1005, 1001, 999, 1020, 1003, 1002, 1004}) m = PushCycleTime(h, t);
  EXPECT_EQ(m, 990);
  EXPECT_EQ(h[0], 1004);
  EXPECT_EQ(h[9], 1000);
  EXPECT_EQ(CycleTimeText(m, 64, FormatSettings{}), "Encoder cycle time:\r\n990\r\n = 15 µs\r\n = 64.6 kHz");
  // Ten more readings later the 990 has dropped out.
  m = PushCycleTime(h, 1000);  // the first 1000 goes
  EXPECT_EQ(m, 990);
  m = PushCycleTime(h, 1000);  // now the 990
  EXPECT_EQ(m, 999);
}

TEST(DebugCycleTime, StartValuesAndZero) {
  CycleHistory h;
  h.fill(0xFFFF);
  EXPECT_EQ(PushCycleTime(h, 1200), 1200);  // the start values are the largest
  EXPECT_EQ(CycleTimeText(0, 64, FormatSettings{}), std::nullopt);
  EXPECT_EQ(CycleTimeText(1000, 0, FormatSettings{}), std::nullopt);
  // Grouped thousands, the microseconds half to even: 72 / 72 = 1, 1 / 72 -> 0.
  EXPECT_EQ(CycleTimeText(1, 72, FormatSettings{}), "Encoder cycle time:\r\n1\r\n = 0 µs\r\n = 72,000.0 kHz");
  EXPECT_EQ(CycleTimeText(36, 72, FormatSettings{}), "Encoder cycle time:\r\n36\r\n = 0 µs\r\n = 2,000.0 kHz");
  EXPECT_EQ(CycleTimeText(108, 72, FormatSettings{}), "Encoder cycle time:\r\n108\r\n = 2 µs\r\n = 666.7 kHz");
}

}  // namespace
}  // namespace meridot
